#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Tests run as root in CI, and root reads any file whatever its mode. While this object lives, the
// calling thread gives up the two capabilities that let it (keeping them permitted, so they come
// back afterwards): a file of mode 0200 is then as unreadable as it is for a user.
class ReadDenied {
public:
    ReadDenied() {
        if (::geteuid() != 0) return;
        if (syscall(SYS_capget, &header_, data_) != 0) return;
        __user_cap_data_struct lowered[2] = {data_[0], data_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~ReadDenied() {
        if (active_) syscall(SYS_capset, &header_, data_);
    }
    ReadDenied(const ReadDenied&) = delete;
    ReadDenied& operator=(const ReadDenied&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data_[2]{};
    bool active_ = false;
};

#pragma once

// The clipboard as the world watches it: a counter that changes whenever something is copied.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    virtual int changeCount() const = 0;
};

class NullPasteboard final : public Pasteboard {
public:
    int changeCount() const override { return 0; }
};

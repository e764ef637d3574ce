/*
 * Decodes a settings block into the two theme values and judges from them whether the theme is
 * dark. parse walks the records with a reader whose first failure sticks, so several reads can run
 * before ok() is asked. A truncated block or an unknown record type gives no theme at all, not a
 * half-filled one.
 */
#include "Platform/XSettingsBlob.h"

#include <cstdint>

namespace XSettingsBlob {

namespace {

class XSettingsReader {
public:
    XSettingsReader(const QByteArray& data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}
    bool ok() const { return ok_; }
    bool skip(qsizetype n) {
        // Compares with the bytes left instead of adding n to pos_, so a large n cannot overflow
        // the sum.
        if (!ok_ || n < 0 || data_.size() - pos_ < n) return ok_ = false;
        pos_ += n;
        return true;
    }
    std::uint32_t u8() { return take(1); }
    std::uint32_t u16() { return take(2); }
    std::uint32_t u32() { return take(4); }
    QByteArray bytes(qsizetype n) {
        const qsizetype at = pos_;
        if (!skip(n)) return {};
        return data_.mid(at, n);
    }
    // Names and strings are padded to a multiple of four bytes.
    bool pad(qsizetype n) { return skip((4 - n % 4) % 4); }

private:
    std::uint32_t take(int n) {
        if (!ok_ || data_.size() - pos_ < n) {
            ok_ = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            // Takes the most significant byte first in either order: bytes 01 02 give 0x0102
            // big-endian and 0x0201 little-endian.
            const auto b = std::uint32_t(std::uint8_t(data_[pos_ + (bigEndian_ ? i : n - 1 - i)]));
            v = (v << 8) | b;
        }
        pos_ += n;
        return v;
    }

    // A reference: the block must outlive the reader.
    const QByteArray& data_;
    bool bigEndian_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

enum XSettingType : std::uint32_t { xsInteger = 0, xsString = 1, xsColor = 2 };

}  // namespace

std::optional<Theme> parse(const QByteArray& blob) {
    if (blob.size() < 12) return std::nullopt;
    const auto order = std::uint8_t(blob[0]);
    if (order > 1) return std::nullopt;  // LSBFirst 0, MSBFirst 1
    XSettingsReader r(blob, order == 1);
    r.skip(4);
    r.u32();  // serial
    const std::uint32_t count = r.u32();
    Theme theme;
    // The count comes from the block itself; the loop ends at the first failed read, however large
    // the count is.
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::uint32_t type = r.u8();
        r.skip(1);
        const std::uint32_t nameLength = r.u16();
        const QByteArray name = r.bytes(nameLength);
        r.pad(nameLength);
        r.u32();  // last-change serial
        switch (type) {
        case xsInteger: {
            const auto value = std::int32_t(r.u32());
            if (r.ok() && name == "Gtk/ApplicationPreferDarkTheme") theme.preferDarkTheme = value;
            break;
        }
        case xsString: {
            const std::uint32_t length = r.u32();
            if (length > std::uint32_t(blob.size())) return std::nullopt;
            const QByteArray value = r.bytes(qsizetype(length));
            r.pad(qsizetype(length));
            if (r.ok() && name == "Net/ThemeName") theme.themeName = QString::fromUtf8(value);
            break;
        }
        case xsColor: r.skip(8); break;
        // The length of an unknown type is unknown too, so the next record could not be found.
        default: return std::nullopt;
        }
    }
    if (!r.ok()) return std::nullopt;
    return theme;
}

bool isDark(const Theme& theme) {
    if (theme.preferDarkTheme.value_or(0) != 0) return true;
    if (!theme.themeName) return false;
    // Theme makers put the word where they like ("Arc-Dark-solid", "Materia-dark-compact",
    // "Adwaita:dark"); a word that merely begins with it ("Darkish") is another name.
    const QString& name = *theme.themeName;
    qsizetype start = 0;
    // Runs one past the last character so that the end closes the last word. In "Arc-Dark-solid"
    // the hyphen at 3 closes "Arc" and the one at 8 closes "Dark", which matches.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name.at(i).isLetterOrNumber()) continue;
        if (QStringView(name).mid(start, i - start).compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0)
            return true;
        start = i + 1;
    }
    return false;
}

}  // namespace XSettingsBlob

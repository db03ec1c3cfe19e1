// The settings file beside the executable: its name with the extension
// changed to ".ini", section "Settings", keys "Duration" (ms) and "Fontsize"
// (points). Read only, afresh at each call; never created, written or locked.
#pragma once

#include <cstdint>
#include <string>

namespace countdown {

inline constexpr std::int32_t kDefaultDurationMs = 360000;
inline constexpr std::int32_t kDefaultFontSize = 80;

// The settings path for an executable path: the extension (from the last "."
// after the last separator) replaced by ".ini", or ".ini" appended.
std::string SettingsPathFor(const std::string& exePath);

// SettingsPathFor(the running executable's own path); empty when that path
// cannot be found, which a reader treats as a missing file.
std::string SettingsPath();

// Opens the reader on a path; no file access happens until a value is read.
// Releasing it flushes the system's cached view of the file (Windows).
class SettingsReader {
public:
    explicit SettingsReader(std::string path);
    ~SettingsReader();
    SettingsReader(const SettingsReader&) = delete;
    SettingsReader& operator=(const SettingsReader&) = delete;
    // Missing file, section or key, or text that does not convert: the default.
    std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const;

private:
    std::string FPath;
};

}  // namespace countdown

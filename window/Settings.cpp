#include "window/Settings.h"

#include <utility>

#include "platform/IntConversion.h"
#include "platform/ModulePath.h"
#include "platform/ProfileReader.h"

namespace countdown {
namespace {

#ifdef _WIN32
constexpr const char* kPathSeparators = "\\:";
#else
constexpr const char* kPathSeparators = "/";
#endif

// "0x..." / "0X..." of three or more characters becomes "$...".
std::string HexPrefixToDollar(std::string text) {
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.replace(0, 2, "$");
    return text;
}

}  // namespace

std::string SettingsPathFor(const std::string& exePath) {
    const std::size_t dot = exePath.rfind('.');
    const std::size_t separator = exePath.find_last_of(kPathSeparators);
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    return (hasExtension ? exePath.substr(0, dot) : exePath) + ".ini";
}

std::string SettingsPath() {
    const std::string exePath = platform::ModuleFileName();
    return exePath.empty() ? std::string() : SettingsPathFor(exePath);
}

SettingsReader::SettingsReader(std::string path) : FPath(std::move(path)) {}

SettingsReader::~SettingsReader() { platform::FlushProfileCache(FPath); }

std::int32_t SettingsReader::ReadInteger(const std::string& section, const std::string& key,
                                         std::int32_t def) const {
    const std::string text = platform::ReadProfileString(FPath, section, key, "");
    return platform::StrToIntDef(HexPrefixToDollar(text), def);
}

}  // namespace countdown

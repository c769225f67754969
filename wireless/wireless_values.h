// Texts and numbers of the WiFi and GPRS windows, without widgets: the WiFi parameter
// text and its masked preview, the link-quality readings, the GPRS connection flags and
// the echo test's speed.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace wireless {

// The four WiFi values as the register takes them; a mode of -1 means no selection.
struct WiFiParams {
  QString ssid;
  int authMode = 0;
  int encryptMode = 0;
  QString password;
};

// "ssid;auth;encrypt;password;".
QString WiFiParamText(const WiFiParams& p);
// The same with every character of the password replaced by '*'.
QString MaskedWiFiParamText(const WiFiParams& p);

// A mode number from the configuration file or a reply (blanks, sign, leading digits;
// 0 without digits) as the item index of a list of `count` items: -1 outside it.
int ModeIndex(const QString& text, int count);

// The router link quality: the text before the first '%' as a whole decimal number;
// none without a '%' or without a number there.
std::optional<int> RouterLinkQuality(std::string_view field);

// A field read as "%X" reads it: blanks, sign, optional 0x, hex digits up to the first
// other character; none without a digit.
std::optional<long long> LeadingHex(std::string_view field);

// A GPRS signal quality (0..31 of 32) in percent, truncated toward zero: 31 gives 96.
int GprsQualityPercent(long long quality);

// The connection information of the GPRS module, each field a hexadecimal number;
// a field that is missing or holds no number is none.
struct GprsInfo {
  std::array<std::optional<long long>, 5> fields;
};
GprsInfo DecodeGprsInfo(const std::array<std::string_view, 5>& fields);

// Bytes per second of an echo exchange: volume * 1000 / time, truncated; none when the
// time is not above 0 or the volume is negative.
std::optional<long long> EchoSpeed(long long volume, long long timeMs);

// A whole decimal number (optionally signed), the whole field; none otherwise.
std::optional<long long> WholeNumber(std::string_view field);

}  // namespace wireless

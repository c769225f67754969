// Every section and key of qzinit.ini, with the room each value is read into and the
// value a reader gets when the key is missing. Readers and writers name keys only
// through these constants.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace session {

// A text key: room is the read capacity including the terminator (room 10 holds 9).
struct TextKey {
  const char* section;
  const char* key;
  int room;
  const char* def;
};

// An integer key: read with the profile's integer rule.
struct IntKey {
  const char* section;
  const char* key;
  int def;
};

// The file name, in the working directory.
inline constexpr const char* kConfigFileName = "qzinit.ini";

namespace cfg {

inline constexpr const char* kCommunication = "Communication";
inline constexpr const char* kFiscalPrinter = "Fiscal Printer";
inline constexpr const char* kLogFile = "LogFile";
inline constexpr const char* kPriority = "Priority";
inline constexpr const char* kUkrVer = "UkrVer";
inline constexpr const char* kCountryMode = "CountryMode";
inline constexpr const char* kCommands = "Commands";
inline constexpr const char* kFiles = "Files";
inline constexpr const char* kWiFi = "Wi-Fi Settings";
inline constexpr const char* kBxr30l = "BXR-30L";

// Communication: the main window's connection panel.
inline constexpr TextKey Terminal{kCommunication, "Terminal", 10, ""};
inline constexpr TextKey Address{kCommunication, "Address", 30, ""};
inline constexpr TextKey IdDev{kCommunication, "IDDEV", 10, ""};
inline constexpr TextKey UseIdDef{kCommunication, "UseIDdef", 10, "0"};  // integer text
inline constexpr TextKey UsbVol{kCommunication, "USBvol", 10, "No"};
inline constexpr TextKey NoLocal{kCommunication, "NoLocal", 10, "0"};
inline constexpr TextKey Port{kCommunication, "Port", 10, ""};
inline constexpr TextKey Speed{kCommunication, "Speed", 10, ""};
// The register's default access password; a secret.
inline constexpr TextKey AccessPassword{kCommunication, "AccessPassword", 10, ""};

// Fiscal Printer.
inline constexpr IntKey ExtendedTax{kFiscalPrinter, "ExtendedTax", 0};
inline constexpr IntKey SmallForm{kFiscalPrinter, "smallform", 0};
inline constexpr IntKey HeadFootPar{kFiscalPrinter, "HeadFootPar", 0};
inline constexpr IntKey Reply{kFiscalPrinter, "Reply", 1};

// LogFile: the protocol log.
inline constexpr IntKey Log{kLogFile, "Log", 0};
inline constexpr TextKey LogName{kLogFile, "LogName", 300, "Quorza.log"};
inline constexpr TextKey Comments{kLogFile, "Comments", 10, "Yes"};

// Priority.
inline constexpr TextKey Level{kPriority, "Level", 20, "medium"};
inline constexpr TextKey ElJournal{kPriority, "ElJournal", 20, ""};
inline constexpr TextKey BankPort{kPriority, "PORT", 20, ""};

// UkrVer.
inline constexpr IntKey Version{kUkrVer, "Version", -1};

// CountryMode.
inline constexpr IntKey CountryCode{kCountryMode, "Country code", 0};

// Commands: the four slots of the command test window.
inline constexpr TextKey NumCmd{kCommands, "NumCmd", 10, "4"};  // integer text
inline constexpr TextKey CodeKeys[4] = {{kCommands, "Code1", 10, ""},
                                        {kCommands, "Code2", 10, ""},
                                        {kCommands, "Code3", 10, ""},
                                        {kCommands, "Code4", 10, ""}};
inline constexpr TextKey ParamsKeys[4] = {{kCommands, "Params1", 300, ""},
                                          {kCommands, "Params2", 300, ""},
                                          {kCommands, "Params3", 300, ""},
                                          {kCommands, "Params4", 300, ""}};

// Files: the script runner's recent files, "File1" .. "File<N>".
inline constexpr IntKey NumFiles{kFiles, "NumFiles", 5};
inline constexpr int kFileRoom = 500;
QString FileKeyName(int n);  // "File" + n

// Wi-Fi Settings.
inline constexpr TextKey Ssid{kWiFi, "SSID", 255, ""};
inline constexpr TextKey AuthorizationMode{kWiFi, "AutorizationMode", 255, ""};  // integer text
inline constexpr TextKey EncryptMode{kWiFi, "EncryptMode", 255, ""};             // integer text
inline constexpr TextKey WiFiPassword{kWiFi, "Password", 255, ""};               // a secret

// BXR-30L: the GPRS module's provider data.
inline constexpr TextKey Provider{kBxr30l, "Provider", 10, ""};
inline constexpr TextKey Ussd{kBxr30l, "USSD", 10, ""};
inline constexpr TextKey PinCode{kBxr30l, "PinCode", 10, ""};  // a secret

}  // namespace cfg

// Reads and writes through the key tables (file = IniPath).
QString ReadKey(const QString& file, const TextKey& key);
int ReadKey(const QString& file, const IntKey& key);
// A text key read as integer text: blanks, sign, leading digits; 0 without digits; a
// number past the 32-bit range gives that range's end.
int ReadIntText(const QString& file, const TextKey& key);
// A secret in the clear. A sealed value that cannot be opened reads as the key's default
// and is reported once (which key, and that it must be typed again).
QString ReadSecretKey(const QString& file, const TextKey& key);
// Every key is reported again after this (unopened and unsealed values alike).
void ForgetReportedSecrets();
// The same without the report: nullopt (and *why) when a sealed value cannot be opened.
std::optional<QString> OpenSecretKey(const QString& file, const TextKey& key, QString* why = nullptr);
bool WriteKey(const QString& file, const TextKey& key, const QString& value);
bool WriteKey(const QString& file, const IntKey& key, const QString& value);
// How a window shows a value it read cut (upper-cased, matched to a list item, ...).
using ShownCut = std::function<QString(const QString& cut)>;
// Writes a window's text back to a text key, except the text the window shows of a value
// the file holds longer than the key's room: that value stays whole. shown: how the
// window shows the cut value; none when as it is. true when the file holds text or keeps
// the value text was read from.
bool WriteKeyKeepingLonger(const QString& file, const TextKey& key, const QString& text,
                           const ShownCut& shown = {});
// A new value, sealed, never in the clear: a value that cannot be sealed is not written,
// with a message saying so and why.
bool WriteSecretKey(const QString& file, const TextKey& key, const QString& clear);
// The value the file keeps, sealed in place when it is in the clear; a sealed value
// (opened or not) and a missing one stay as they are. A clear value that cannot be sealed
// stays as it was typed, and that is said once per start for each key.
void SealKeptSecret(const QString& file, const TextKey& key);

// The last sentence of the notices about the access password: the windows fill their
// password edits at start, so a new value reaches them at the next start; until then a
// password typed into a window's own edit is used.
QString AccessPasswordEditsNote();

// The creation check: when no file exists at path, shows the creation message, creates
// the file and writes the five first keys. True when no file was there (a creation that
// failed is reported, and no key is then tried).
bool EnsureConfigFile(const QString& path);

// The message shown before the file is created.
QString ConfigMissingMessage();

}  // namespace session

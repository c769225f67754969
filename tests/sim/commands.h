// Handler groups of the simulated register, one file and one function per area (as the
// window folders divide the commands), and the reader of a request's fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Register;
struct Request;

void RegisterInfoCommands(Register& reg);      // 27h, 28h, 80h
void RegisterStatusCommands(Register& reg);    // reports and service
void RegisterReportCommands(Register& reg);    // A0h..A4h, A6h, EFh
void RegisterServiceCommands(Register& reg);   // 34h-36h, 84h, 88h, 89h, F0h-F2h
void RegisterSettingsCommands(Register& reg);  // 20h, 21h, 49h, 4Ah
void RegisterDeviceSettingsCommands(Register& reg);  // 22h, 23h, 29h, 2Bh, 2Ch, 2Fh, 30h, 31h
void RegisterFiscalCommands(Register& reg);    // 40h..48h, 4Bh..4Dh, F3h
void RegisterSalesCommands(Register& reg);
void RegisterGoodsCommands(Register& reg);     // sales: 24h, 2Dh, 2Eh
void RegisterPayoutCommands(Register& reg);    // sales: 5Ah, 72h, 7Ah, 7Bh
void RegisterReceiptCommands(Register& reg);   // sales: 57h, 64h, 67h..6Dh, 71h, 73h..76h, 7Ch, 81h, E4h
// Writes the document state of the sales area into status byte 2.
void SyncReceiptStatus(Register& reg);
void RegisterNetworkCommands(Register& reg);
void RegisterNetworkDiagCommands(Register& reg);  // 8Ah..8Dh, 97h, DAh, DBh, DFh, EAh, FCh
void RegisterWirelessCommands(Register& reg);

// An internal log of `count` records (DFh) with plain fields.
std::vector<std::vector<std::string>> SampleInternalLog(size_t count);

// A whole text of decimal digits (optionally signed) as a number; nothing otherwise.
std::optional<long long> ParseDecimal(std::string_view text);

// A request's data text as fields, counted from 0 (the password).
class Fields {
 public:
  explicit Fields(const Request& request);
  explicit Fields(std::string_view data);
  size_t Count() const { return fields_.size(); }
  // The field's text; empty when the request has no such field.
  std::string Text(size_t i) const;
  // The field as a whole decimal number; nothing when absent or not a number.
  std::optional<long long> Int(size_t i) const;

 private:
  std::vector<std::string> fields_;
};

}  // namespace sim

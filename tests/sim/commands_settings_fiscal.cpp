// Fiscal data: 40h fiscalizes; 41h/42h the serial number, 43h/44h the fiscal number,
// 45h/46h the ID and tax numbers, 47h/48h the tax rate of a group; 4Bh writes the ID_DEV,
// 4Ch reads it from the fiscal memory, 4Dh from the card; the non-fiscal receipt that
// confirms a fiscalization (60h, 61h, 65h) and the information printout 84h; F3h restarts.
#include <algorithm>
#include <optional>
#include <string>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// The command cannot be carried out in the register's present state.
constexpr const char* kWrongStateCode = "0107";

FiscalDataState& Fiscal(Register& reg) { return reg.State().settings.fiscal; }

// Fields: password; serial number; tax inspector's password (six characters).
Reply Fiscalize(Register& reg, const Request& request) {
  const Fields f(request);
  FiscalDataState& fiscal = Fiscal(reg);
  if (fiscal.fiscalized) return MakeReply(reg, {}, kWrongStateCode);
  if (f.Text(1) != reg.State().info.serialNumber) return MakeReply(reg, {}, FieldRangeCode(2));
  if (f.Text(2).size() != 6) return MakeReply(reg, {}, FieldFormatCode(3));
  fiscal.fiscalized = true;
  fiscal.inspectorPassword = f.Text(2);
  fiscal.busyLeft = fiscal.busyAfterFiscalize;
  return MakeReply(reg);
}

Reply SetSerialNumber(Register& reg, const Request& request) {
  const std::string serial = Fields(request).Text(1);
  if (Fiscal(reg).fiscalized) return MakeReply(reg, {}, kWrongStateCode);
  if (serial.empty() || serial.size() > 11) return MakeReply(reg, {}, FieldFormatCode(2));
  reg.State().info.serialNumber = serial;
  return MakeReply(reg);
}

Reply GetSerialNumber(Register& reg, const Request&) { return MakeReply(reg, reg.State().info.serialNumber + ";"); }

Reply SetFiscalNumber(Register& reg, const Request& request) {
  const std::string number = Fields(request).Text(1);
  if (number.size() > 10) return MakeReply(reg, {}, FieldFormatCode(2));
  Fiscal(reg).fiscalNumber = number;
  return MakeReply(reg);
}

Reply GetFiscalNumber(Register& reg, const Request&) { return MakeReply(reg, Fiscal(reg).fiscalNumber + ";"); }

// Fields: password; ID number; tax number.
Reply SetTaxIdNumber(Register& reg, const Request& request) {
  const Fields f(request);
  if (f.Text(1).size() > 12) return MakeReply(reg, {}, FieldFormatCode(2));
  if (f.Text(2).size() > 13) return MakeReply(reg, {}, FieldFormatCode(3));
  Fiscal(reg).idNumber = f.Text(1);
  Fiscal(reg).taxNumber = f.Text(2);
  return MakeReply(reg);
}

Reply GetTaxIdNumber(Register& reg, const Request&) {
  return MakeReply(reg, Fiscal(reg).idNumber + ";" + Fiscal(reg).taxNumber + ";");
}

// The group index of field 1 when the register has that group.
std::optional<size_t> Group(Register& reg, const Fields& f) {
  const std::optional<long long> group = f.Int(1);
  const int count = std::min(reg.State().info.taxGroupCount, static_cast<int>(Fiscal(reg).taxes.size()));
  if (!group || *group < 0 || *group >= count) return std::nullopt;
  return static_cast<size_t>(*group);
}

// Fields: password; group index; tax-type code; rate; name; linked group index (-1 none).
Reply SetTaxesLinked(Register& reg, const Request& request) {
  const Fields f(request);
  const std::optional<size_t> group = Group(reg, f);
  if (!group) return MakeReply(reg, {}, FieldRangeCode(2));
  const std::optional<long long> type = f.Int(2);
  if (!type || *type < 0 || *type > 12) return MakeReply(reg, {}, FieldRangeCode(3));
  const std::optional<long long> linked = f.Int(5);
  if (!linked || *linked < -1 || *linked > 8) return MakeReply(reg, {}, FieldRangeCode(6));
  FiscalDataState::TaxGroup& tax = Fiscal(reg).taxes[*group];
  tax.type = static_cast<int>(*type);
  tax.rate = f.Text(3);
  tax.name = f.Text(4);
  tax.linked = static_cast<int>(*linked);
  return MakeReply(reg);
}

// Fields of the reply: tax-type code; rate; name; linked group index.
Reply GetTaxes(Register& reg, const Request& request) {
  const std::optional<size_t> group = Group(reg, Fields(request));
  if (!group) return MakeReply(reg, {}, FieldRangeCode(2));
  const FiscalDataState::TaxGroup& tax = Fiscal(reg).taxes[*group];
  return MakeReply(reg, std::to_string(tax.type) + ";" + tax.rate + ";" + tax.name + ";" +
                            std::to_string(tax.linked) + ";");
}

Reply SetIdDev(Register& reg, const Request& request) {
  const std::string id = Fields(request).Text(1);
  if (id.empty() || !ParseDecimal(id)) return MakeReply(reg, {}, FieldFormatCode(2));
  reg.State().info.idDev = id;
  return MakeReply(reg);
}

Reply GetIdDevMemory(Register& reg, const Request&) { return MakeReply(reg, reg.State().info.idDev + ";"); }
Reply GetIdDevCard(Register& reg, const Request&) { return MakeReply(reg, Fiscal(reg).cardIdDev + ";"); }

Reply Restart(Register& reg, const Request&) {
  ++Fiscal(reg).restarts;
  return MakeReply(reg);
}

}  // namespace

void RegisterFiscalCommands(Register& reg) {
  reg.On(0x40, Fiscalize);
  reg.On(0x41, SetSerialNumber);
  reg.On(0x42, GetSerialNumber);
  reg.On(0x43, SetFiscalNumber);
  reg.On(0x44, GetFiscalNumber);
  reg.On(0x45, SetTaxIdNumber);
  reg.On(0x46, GetTaxIdNumber);
  reg.On(0x47, SetTaxesLinked);
  reg.On(0x48, GetTaxes);
  reg.On(0x4B, SetIdDev);
  reg.On(0x4C, GetIdDevMemory);
  reg.On(0x4D, GetIdDevCard);
  reg.On(0xF3, Restart);
}

}  // namespace sim

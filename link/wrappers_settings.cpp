// Wrappers of date and time, header lines, goods, parameters, logo, passwords,
// operators, fiscal numbers and taxes.
#include "link/wrappers.h"

#include "link/wrappers_send.h"
#include "platform/format.h"

namespace qzlink {

using platform::FormatC;
using wrap::C;
using wrap::Refuse;
using wrap::Send;

namespace {
// The last line accepted, so 0 to 20 pass, 21 lines in total.
constexpr unsigned kLastHeaderLine = 20;
// An exact length, not a maximum: 47 and 49 characters are both refused.
constexpr size_t kLogoPixelChars = 48;
}  // namespace

TReply* SetDateTime(Text password, Text date, Text time, int* err) {
  return Send(0x20, FormatC("%s;%s;%s;", C(password).p(), C(date).p(), C(time).p()), err);
}

TReply* GetDateTime(Text password, int* err) { return Send(0x21, FormatC("%s;", C(password).p()), err); }

TReply* SetHeaderFooter(Text password, int line, Text text, int attribute, int* err) {
  // Cast to unsigned, a negative line becomes a huge number, so this one test refuses both -1 and
  // 21.
  if (static_cast<unsigned>(line) > kLastHeaderLine) return Refuse(ErrHeaderLineSet, err);
  return Send(0x22, FormatC("%s;%i;%s;%i;", C(password).p(), line, C(text).p(), attribute), err);
}

TReply* GetHeaderFooter(Text password, int line, int* err) {
  // The range is the same as for setting, but the code differs, so the caller can tell which of
  // the two operations was refused.
  if (static_cast<unsigned>(line) > kLastHeaderLine) return Refuse(ErrHeaderLineGet, err);
  return Send(0x23, FormatC("%s;%i;", C(password).p(), line), err);
}

TReply* AddArticul(Text password, int code, Text name, int taxGroup, int department, int flags, Text extra,
                   int* err) {
  // The flags are the one hexadecimal field among decimal ones: 10 goes out as "0A". Two digits is
  // a minimum width, so 256 becomes "100" and is not cut. %X reads an unsigned int, hence the
  // cast.
  return Send(0x24,
              FormatC("%s;%i;%s;%i;%i;%02X;%s;", C(password).p(), code, C(name).p(), taxGroup, department,
                      static_cast<unsigned>(flags), C(extra).p()),
              err);
}

TReply* SetRegistratorParams(Text password, int baud, int contrast, int documentBits, int printBits,
                             int drawerOpenPulse, int drawerClosePulse, int nameChars, int* err) {
  // Number bases are mixed here: baud, contrast and nameChars are decimal, the four between them
  // hexadecimal. documentBits 31 becomes "001F", printBits 31 becomes "1F", and nameChars 8
  // becomes "08". The widths pad short values but do not limit long ones.
  return Send(0x27,
              FormatC("%s;%i;%i;%04X;%02X;%02X;%02X;%02i;", C(password).p(), baud, contrast,
                      static_cast<unsigned>(documentBits), static_cast<unsigned>(printBits),
                      static_cast<unsigned>(drawerOpenPulse), static_cast<unsigned>(drawerClosePulse), nameChars),
              err);
}

TReply* GetRegistratorParams(Text password, int* err) { return Send(0x28, FormatC("%s;", C(password).p()), err); }

TReply* SetUserLogo(Text password, int line, Text pixels, int* err) {
  // The line number has a lower bound alone; large numbers are passed on. It is tested first, so a
  // negative line with a wrong length reports ErrLogoLineNumber.
  if (line < 0) return Refuse(ErrLogoLineNumber, err);
  // The length is checked, but not which characters the text contains.
  if (pixels.size() != kLogoPixelChars) return Refuse(ErrLogoLineLength, err);
  return Send(0x29, FormatC("%s;%i;%s;", C(password).p(), line, C(pixels).p()), err);
}

TReply* SetModePsw(Text password, Text programmingPassword, Text reportsPassword, Text adminPassword, int* err) {
  // All four arguments are of type Text, so a swapped pair compiles without complaint. The access
  // password leads, then come programming, reports and administrator, in that order.
  return Send(0x2B,
              FormatC("%s;%s;%s;%s;", C(password).p(), C(programmingPassword).p(), C(reportsPassword).p(),
                      C(adminPassword).p()),
              err);
}

TReply* ClearOpetratorPsw(Text password, int operatorIndex, int* err) {
  return Send(0x2C, FormatC("%s;%i;", C(password).p(), operatorIndex), err);
}

TReply* SetPaymentParams(Text password, int number, int permissionMask, Text name, int* err) {
  // The mask is hexadecimal while the number beside it is decimal: number 10 with mask 10 gives
  // "10;0A;" before the name.
  return Send(0x2D,
              FormatC("%s;%i;%02X;%s;", C(password).p(), number, static_cast<unsigned>(permissionMask), C(name).p()),
              err);
}

TReply* GetPaymentParams(Text password, int number, int* err) {
  return Send(0x2E, FormatC("%s;%i;", C(password).p(), number), err);
}

TReply* SetOperatorParams(Text password, int operatorIndex, Text operatorPassword, Text name, int* err) {
  // Two passwords travel here: the leading one belongs to the command, and operatorPassword is
  // data for the given operator index.
  return Send(0x2F, FormatC("%s;%i;%s;%s;", C(password).p(), operatorIndex, C(operatorPassword).p(), C(name).p()),
              err);
}

TReply* GetOperatorParams(Text password, int operatorIndex, int* err) {
  return Send(0x30, FormatC("%s;%i;", C(password).p(), operatorIndex), err);
}

TReply* AddTempBufferLine(Text password, int lineIndex, Text text, int* err) {
  return Send(0x34, FormatC("%s;%i;%s;", C(password).p(), lineIndex, C(text).p()), err);
}

TReply* SetServiceReminder(Text password, Text newPassword, Text date, int noticeDays, int eventMask, int* err) {
  // noticeDays is decimal and eventMask hexadecimal with at least two digits, so 10 in both gives
  // "10;0A;". newPassword is a data field after the command's own password.
  return Send(0x35,
              FormatC("%s;%s;%s;%i;%02X;", C(password).p(), C(newPassword).p(), C(date).p(), noticeDays,
                      static_cast<unsigned>(eventMask)),
              err);
}

TReply* GetServiceReminder(Text password, int* err) { return Send(0x36, FormatC("%s;", C(password).p()), err); }

TReply* Fiscalize(Text password, Text serialNumber, Text inspectorPassword, int* err) {
  // The inspector's password goes last, behind the serial number, and does not replace the leading
  // password.
  return Send(0x40, FormatC("%s;%s;%s;", C(password).p(), C(serialNumber).p(), C(inspectorPassword).p()), err);
}

TReply* SetSerialNumber(Text password, Text serialNumber, int* err) {
  // The number is handled as text, so leading zeros survive: "0012" is sent as "0012".
  return Send(0x41, FormatC("%s;%s;", C(password).p(), C(serialNumber).p()), err);
}

TReply* GetSerialNumber(Text password, int* err) { return Send(0x42, FormatC("%s;", C(password).p()), err); }

TReply* SetFiscalNumber(Text password, Text fiscalNumber, int* err) {
  return Send(0x43, FormatC("%s;%s;", C(password).p(), C(fiscalNumber).p()), err);
}

TReply* GetFiscalNumber(Text password, int* err) { return Send(0x44, FormatC("%s;", C(password).p()), err); }

TReply* SetTaxIdNumber(Text password, Text idNumber, Text taxNumber, int* err) {
  // Identification number first, tax number second; both stay texts, which preserves leading zeros
  // and letters.
  return Send(0x45, FormatC("%s;%s;%s;", C(password).p(), C(idNumber).p(), C(taxNumber).p()), err);
}

TReply* GetTaxIdNumber(Text password, int* err) { return Send(0x46, FormatC("%s;", C(password).p()), err); }

TReply* SetTaxesLinked(Text password, int group, int taxType, Text rate, Text name, int linkedGroup, int* err) {
  // The rate is a text and goes out as given, unlike the discounts, which are formatted to two
  // decimals; the caller chooses its decimals. The linked group comes after the name, at the very
  // end.
  return Send(0x47,
              FormatC("%s;%i;%i;%s;%s;%i;", C(password).p(), group, taxType, C(rate).p(), C(name).p(), linkedGroup),
              err);
}

TReply* GetTaxes(Text password, int group, int* err) {
  return Send(0x48, FormatC("%s;%i;", C(password).p(), group), err);
}

TReply* SetDecimalPoint(Text password, int position, int* err) {
  // The position is passed on without a range check: 2 gives "pw;2;".
  return Send(0x49, FormatC("%s;%i;", C(password).p(), position), err);
}

TReply* GetDecimalPoint(Text password, int* err) { return Send(0x4A, FormatC("%s;", C(password).p()), err); }

}  // namespace qzlink

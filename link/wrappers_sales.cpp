// Wrappers of receipts, sales, payments, discounts and cash operations.
#include "link/wrappers.h"

#include "link/wrappers_send.h"
#include "platform/format.h"

namespace qzlink {

using platform::FormatC;
using wrap::C;
using wrap::Refuse;
using wrap::Send;

namespace {

// The last type accepted, so 0 to 9 pass.
constexpr unsigned kLastPaymentType = 9;

// The checks of the three sales: the quantity first, then the price (0 passes).
int SaleCheck(double price, double quantity) {
  // The order decides the code when both values are bad: quantity 0 with price -1 gives
  // ErrQuantityOrPaymentType. A quantity of exactly 0 is refused, while a price of exactly 0
  // passes.
  if (quantity <= 0) return ErrQuantityOrPaymentType;
  if (price < 0) return ErrNegativePrice;
  return 0;
}

// Password, code, quantity (three decimals), price (two decimals), each ended by ';'.
std::string SaleText(Text password, int64_t code, double price, double quantity) {
  // The parameters come as price, quantity but go out as quantity, price: code 7, price 12.5 and
  // quantity 1.5 give "pw;7;1.500;12.50;". Further decimals are rounded by the format. Callers may
  // append more fields directly, because the text already ends with ';'.
  return FormatC("%s;%lld;%-#.3lf;%-#.2lf;", C(password).p(), static_cast<long long>(code), quantity, price);
}

}  // namespace

TReply* OpenNonFiscalReceipt(Text password, int* err) { return Send(0x60, FormatC("%s;", C(password).p()), err); }

TReply* PrintText(Text password, Text text, int* err) {
  return Send(0x61, FormatC("%s;%s;", C(password).p(), C(text).p()), err);
}

TReply* OpenFiscalReceipt(Text password, int operatorNumber, int deskNumber, int receiptKind, int* err) {
  return Send(0x63, FormatC("%s;%i;%i;%i;", C(password).p(), operatorNumber, deskNumber, receiptKind), err);
}

TReply* SellItem(Text password, int code, Text quantity, Text price, int* err) {
  // Quantity and price are texts here and go out exactly as given, without SaleCheck or rounding;
  // the caller must supply the decimals. The command is the same 64h that SellItemChecked sends.
  return Send(0x64, FormatC("%s;%i;%s;%s;", C(password).p(), code, C(quantity).p(), C(price).p()), err);
}

TReply* SellItemChecked(Text password, int64_t code, double price, double quantity, int* err) {
  // SaleCheck's result serves as both the condition and the error code. On a refusal the function
  // leaves before any text is built, so the link's request buffer keeps its previous contents.
  if (int refused = SaleCheck(price, quantity)) return Refuse(refused, err);
  return Send(0x64, SaleText(password, code, price, quantity), err);
}

TReply* CloseFiscalReceipt(Text password, int display, int* err) {
  // A display value of 0 produces the same request as CloseNonFiscalReceipt, since both use 65h.
  return Send(0x65, FormatC("%s;%i;", C(password).p(), display), err);
}

// Goes out as 65h with the fixed field 0.
TReply* CloseNonFiscalReceipt(Text password, int* err) { return Send(0x65, FormatC("%s;0;", C(password).p()), err); }

TReply* MakePayment(Text password, int paymentType, double amount, int* err) {
  // The cast lets one comparison cover both ends: -1 becomes a huge unsigned number and is refused
  // just like 10. The code is shared with the quantity check of the sales, so it does not tell the
  // two cases apart.
  if (static_cast<unsigned>(paymentType) > kLastPaymentType) return Refuse(ErrQuantityOrPaymentType, err);
  // The amount is sent with two decimals: type 0 and amount 5 give "pw;0;5.00;". Its sign and size
  // are not checked here.
  return Send(0x67, FormatC("%s;%i;%-#.2lf;", C(password).p(), paymentType, amount), err);
}

TReply* ItemDiscountPercent(Text password, double value, int* err) {
  // The sign is kept and not checked: -5 goes out as "-5.00".
  return Send(0x68, FormatC("%s;%-#.2lf;", C(password).p(), value), err);
}

TReply* ItemDiscountAbsolute(Text password, double value, int* err) {
  // The data text has the same shape as for the percentage, so the command code alone tells the
  // register which kind of discount is meant.
  return Send(0x69, FormatC("%s;%-#.2lf;", C(password).p(), value), err);
}

TReply* SellItemForRecipient(Text password, int64_t code, double price, double quantity, int recipient, int* err) {
  if (int refused = SaleCheck(price, quantity)) return Refuse(refused, err);
  // The recipient becomes a fifth field after the common sale text: recipient 2 turns
  // "pw;7;1.500;12.50;" into "pw;7;1.500;12.50;2;".
  return Send(0x6A, SaleText(password, code, price, quantity) + FormatC("%d;", recipient), err);
}

TReply* VoidOperation(Text password, int voidType, int* err) {
  return Send(0x6B, FormatC("%s;%i;", C(password).p(), voidType), err);
}

TReply* PrintTotal(Text password, int showOnDisplay, int* err) {
  // The argument picks the format instead of being printed, so any nonzero value is sent as 1; 5
  // and 1 give the same request.
  return Send(0x6D, FormatC(showOnDisplay ? "%s;1;" : "%s;0;", C(password).p()), err);
}

TReply* ServiceCashInOut(Text password, int operatorNumber, double amount, int* err) {
  // The signed amount is the single place where the direction could show, and it passes unchanged:
  // -20 goes out as "-20.00".
  return Send(0x6E, FormatC("%s;%i;%-#.2f;", C(password).p(), operatorNumber, amount), err);
}

// A value of 0 leaves the fourth field empty.
TReply* SetTicketAttribute(Text password, int identifier, int number, int value, Text text, int* err) {
  // The text is held in a local variable because c_str() below points into it. An empty string
  // keeps the field's place: identifier 1, number 2, value 0 and text "A" give "pw;1;2;;A;", while
  // value 5 gives "pw;1;2;5;A;".
  std::string valueText = value ? FormatC("%i", value) : std::string();
  return Send(0x72,
              FormatC("%s;%i;%i;%s;%s;", C(password).p(), identifier, number, valueText.c_str(), C(text).p()), err);
}

TReply* SubtotalDiscountPercent(Text password, double value, int* err) {
  return Send(0x73, FormatC("%s;%-#.2lf;", C(password).p(), value), err);
}

TReply* SubtotalDiscountAbsolute(Text password, double value, int* err) {
  return Send(0x74, FormatC("%s;%-#.2lf;", C(password).p(), value), err);
}

TReply* TaxGroupDiscountPercent(Text password, double value, int taxGroup, int* err) {
  // The group follows the value: 10 percent on group 2 gives "pw;10.00;2;".
  return Send(0x75, FormatC("%s;%-#.2lf;%i;", C(password).p(), value, taxGroup), err);
}

TReply* TaxGroupDiscountAbsolute(Text password, double value, int taxGroup, int* err) {
  return Send(0x76, FormatC("%s;%-#.2lf;%i;", C(password).p(), value, taxGroup), err);
}

TReply* ServiceCashInOutInReceipt(Text password, int operatorNumber, double amount, int* err) {
  // The data text matches that of ServiceCashInOut; the command code 77h instead of 6Eh is the
  // sole difference.
  return Send(0x77, FormatC("%s;%i;%-#.2f;", C(password).p(), operatorNumber, amount), err);
}

// An operator number below 0 leaves the operator field out altogether.
TReply* CashPayout(Text password, int operatorNumber, double amount, double commission, Text acquirerId,
                   Text deviceId, Text paymentType, Text paymentSystem, Text authCode, Text transactionCode,
                   int* err) {
  // Without the operator the later fields move up by one: amount 100 and commission 1.5 give
  // "pw;100.00;1.50;" for operator -1, but "pw;0;100.00;1.50;" for operator 0. Zero is therefore
  // sent as a real number, not treated as absent.
  std::string head = operatorNumber < 0
                         ? FormatC("%s;%-#.2f;%-#.2f;", C(password).p(), amount, commission)
                         : FormatC("%s;%i;%-#.2f;%-#.2f;", C(password).p(), operatorNumber, amount, commission);
  // An empty text still contributes its ';', so the six card fields keep their places relative to
  // one another.
  return Send(0x7A,
              head + FormatC("%s;%s;%s;%s;%s;%s;", C(acquirerId).p(), C(deviceId).p(), C(paymentType).p(),
                             C(paymentSystem).p(), C(authCode).p(), C(transactionCode).p()),
              err);
}

TReply* MakeElectronicPayment(Text password, int paymentKind, double amount, double commission, Text acquirerId,
                              Text deviceId, Text paymentType, Text paymentSystem, Text authCode,
                              Text transactionCode, Text operationName, int signature, int* err) {
  // Unlike in CashPayout, the second field is present whatever its value, even below 0. The two
  // formatted parts join without a separator because the first already ends with ';', and the
  // signature comes last, after the operation name.
  return Send(0x7B,
              FormatC("%s;%i;%-#.2f;%-#.2f;", C(password).p(), paymentKind, amount, commission) +
                  FormatC("%s;%s;%s;%s;%s;%s;%s;%i;", C(acquirerId).p(), C(deviceId).p(), C(paymentType).p(),
                          C(paymentSystem).p(), C(authCode).p(), C(transactionCode).p(), C(operationName).p(),
                          signature),
              err);
}

// The marks text follows the price's ';' and carries its own separators.
TReply* SellExciseItem(Text password, int64_t code, double price, double quantity, Text marks, int* err) {
  // The sale is checked as in SellItemChecked, but the marks are not examined at all.
  if (int refused = SaleCheck(price, quantity)) return Refuse(refused, err);
  // No ';' is added after the marks. With empty marks the data text equals that of a plain checked
  // sale, and just the code 7Ch differs.
  return Send(0x7C, SaleText(password, code, price, quantity) + std::string(marks), err);
}

}  // namespace qzlink

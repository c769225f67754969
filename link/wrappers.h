// One function per register command: each formats the command's data text (the access
// password first, every parameter ended by ';') with a fixed format in the C locale,
// sends it through SendCommand on the current link and returns the reply record.
//
// The last parameter `err` (may be null) receives 0 when the command was sent, whatever
// the reply says (link faults are in TReply::Status, the register's verdict in
// TReply::ErrorCode), or a negative code when nothing was sent. A wrapper that sends
// nothing returns nullptr, never the previous reply: a caller that gets nullptr with a
// negative `err` shows the refusal. PrintTapeCopiesByNumber and PrintTapeCopiesByDate
// have no `err`.
#pragma once

#include "link/link.h"

#include <cstdint>
#include <string_view>

namespace qzlink {

struct TReply;

// Refused arguments.
inline constexpr int ErrEanLength = -100;
inline constexpr int ErrLogoLineNumber = -110;         // SetUserLogo: line below 0
inline constexpr int ErrLogoLineLength = -111;         // SetUserLogo: pixel text not 48 characters
inline constexpr int ErrHeaderLineSet = -121;          // SetHeaderFooter: line outside 0..20
inline constexpr int ErrHeaderLineGet = -131;          // GetHeaderFooter: line outside 0..20
inline constexpr int ErrQuantityOrPaymentType = -151;  // sales: quantity <= 0; MakePayment: type outside 0..9
inline constexpr int ErrNegativePrice = -152;          // sales: price below 0
// The data text would not fit a frame (more than 219 bytes); LastRefusal() says the same.
inline constexpr int ErrDataTooLong = -200;
// The password field is empty while the kept default password cannot be opened.
inline constexpr int ErrPasswordLost = -201;

// The code of a link refusal (0 for none).
inline int RefusalCode(Refusal refusal) {
  if (refusal == Refusal::DataTooLong) return ErrDataTooLong;
  if (refusal == Refusal::PasswordLost) return ErrPasswordLost;
  return 0;
}

using Text = std::string_view;

// Date, time, header lines, goods, parameters, logo, passwords, operators (20h..4Ah).
TReply* SetDateTime(Text password, Text date, Text time, int* err);
TReply* GetDateTime(Text password, int* err);
TReply* SetHeaderFooter(Text password, int line, Text text, int attribute, int* err);
TReply* GetHeaderFooter(Text password, int line, int* err);
TReply* AddArticul(Text password, int code, Text name, int taxGroup, int department, int flags, Text extra,
                   int* err);
TReply* SetRegistratorParams(Text password, int baud, int contrast, int documentBits, int printBits,
                             int drawerOpenPulse, int drawerClosePulse, int nameChars, int* err);
TReply* GetRegistratorParams(Text password, int* err);
TReply* SetUserLogo(Text password, int line, Text pixels, int* err);
TReply* SetModePsw(Text password, Text programmingPassword, Text reportsPassword, Text adminPassword, int* err);
TReply* ClearOpetratorPsw(Text password, int operatorIndex, int* err);
TReply* SetPaymentParams(Text password, int number, int permissionMask, Text name, int* err);
TReply* GetPaymentParams(Text password, int number, int* err);
TReply* SetOperatorParams(Text password, int operatorIndex, Text operatorPassword, Text name, int* err);
TReply* GetOperatorParams(Text password, int operatorIndex, int* err);
TReply* AddTempBufferLine(Text password, int lineIndex, Text text, int* err);
TReply* SetServiceReminder(Text password, Text newPassword, Text date, int noticeDays, int eventMask, int* err);
TReply* GetServiceReminder(Text password, int* err);
TReply* Fiscalize(Text password, Text serialNumber, Text inspectorPassword, int* err);
TReply* SetSerialNumber(Text password, Text serialNumber, int* err);
TReply* GetSerialNumber(Text password, int* err);
TReply* SetFiscalNumber(Text password, Text fiscalNumber, int* err);
TReply* GetFiscalNumber(Text password, int* err);
TReply* SetTaxIdNumber(Text password, Text idNumber, Text taxNumber, int* err);
TReply* GetTaxIdNumber(Text password, int* err);
TReply* SetTaxesLinked(Text password, int group, int taxType, Text rate, Text name, int linkedGroup, int* err);
TReply* GetTaxes(Text password, int group, int* err);
TReply* SetDecimalPoint(Text password, int position, int* err);
TReply* GetDecimalPoint(Text password, int* err);

// Receipts, sales, payments and discounts (60h..7Ch).
TReply* OpenNonFiscalReceipt(Text password, int* err);
TReply* PrintText(Text password, Text text, int* err);
TReply* OpenFiscalReceipt(Text password, int operatorNumber, int deskNumber, int receiptKind, int* err);
TReply* SellItem(Text password, int code, Text quantity, Text price, int* err);
TReply* SellItemChecked(Text password, int64_t code, double price, double quantity, int* err);
TReply* CloseFiscalReceipt(Text password, int display, int* err);
TReply* CloseNonFiscalReceipt(Text password, int* err);
TReply* MakePayment(Text password, int paymentType, double amount, int* err);
TReply* ItemDiscountPercent(Text password, double value, int* err);
TReply* ItemDiscountAbsolute(Text password, double value, int* err);
TReply* SellItemForRecipient(Text password, int64_t code, double price, double quantity, int recipient, int* err);
TReply* VoidOperation(Text password, int voidType, int* err);
TReply* PrintTotal(Text password, int showOnDisplay, int* err);
TReply* ServiceCashInOut(Text password, int operatorNumber, double amount, int* err);
TReply* SetTicketAttribute(Text password, int identifier, int number, int value, Text text, int* err);
TReply* SubtotalDiscountPercent(Text password, double value, int* err);
TReply* SubtotalDiscountAbsolute(Text password, double value, int* err);
TReply* TaxGroupDiscountPercent(Text password, double value, int taxGroup, int* err);
TReply* TaxGroupDiscountAbsolute(Text password, double value, int taxGroup, int* err);
TReply* ServiceCashInOutInReceipt(Text password, int operatorNumber, double amount, int* err);
TReply* CashPayout(Text password, int operatorNumber, double amount, double commission, Text acquirerId,
                   Text deviceId, Text paymentType, Text paymentSystem, Text authCode, Text transactionCode,
                   int* err);
TReply* MakeElectronicPayment(Text password, int paymentKind, double amount, double commission, Text acquirerId,
                              Text deviceId, Text paymentType, Text paymentSystem, Text authCode,
                              Text transactionCode, Text operationName, int signature, int* err);
TReply* SellExciseItem(Text password, int64_t code, double price, double quantity, Text marks, int* err);

// Information, display, counters, reports and restart (80h..F3h).
TReply* GetDiagnosticInfo(Text password, int* err);
TReply* DisplayText(Text password, Text text, int function, int second, int* err);
TReply* PrintInfoReport(Text password, int reportType, int* err);
TReply* SetServiceCounter(Text password, int counter, int value, int* err);
TReply* GetServiceCounter(Text password, int counter, int* err);
TReply* GetResourcesAndStatus(Text password, int* err);
TReply* PrintReport(Text password, int reportType, int* err);
TReply* PrintPeriodicReportByDate(Text password, Text firstDate, Text lastDate, int form, int* err);
TReply* PrintPeriodicReportByNumber(Text password, int first, int last, int form, int* err);
TReply* PrintSoldGoodsReport(Text password, int64_t firstCode, int64_t lastCode, int* err);
TReply* PrintReceiptCopies(Text password, int first, int last, int* err);
TReply* PrintAdditionalReport(Text password, int reportType, int unused1, int unused2, int* err);
TReply* PrintTapeCopiesByNumber(Text password, int first, int last);
TReply* PrintTapeCopiesByDate(Text password, Text startDate, Text startTime, Text endDate, Text endTime,
                              int printFlag);
TReply* RestartRegistrator(Text password, int* err);

}  // namespace qzlink

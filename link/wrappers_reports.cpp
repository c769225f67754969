// Wrappers of information, display, service counters, reports, copies and restart.
#include "link/wrappers.h"

#include "link/wrappers_send.h"
#include "platform/format.h"

namespace qzlink {

using platform::FormatC;
using wrap::C;
using wrap::Send;

// The closing ';' belongs to the format, so even a lone password goes out as a finished field:
// "pw" becomes "pw;".
TReply* GetDiagnosticInfo(Text password, int* err) { return Send(0x80, FormatC("%s;", C(password).p()), err); }

// The text goes last, after the function and the second number.
TReply* DisplayText(Text password, Text text, int function, int second, int* err) {
  // The output order differs from the parameter order: text "Hi", function 2 and second 5 give
  // "pw;2;5;Hi;".
  return Send(0x81, FormatC("%s;%i;%i;%s;", C(password).p(), function, second, C(text).p()), err);
}

TReply* PrintInfoReport(Text password, int reportType, int* err) {
  return Send(0x84, FormatC("%s;%i;", C(password).p(), reportType), err);
}

TReply* SetServiceCounter(Text password, int counter, int value, int* err) {
  // Neither number is range-checked here: counter 3 with value 10 gives "pw;3;10;", and negative
  // numbers would be sent with their sign.
  return Send(0x88, FormatC("%s;%i;%i;", C(password).p(), counter, value), err);
}

TReply* GetServiceCounter(Text password, int counter, int* err) {
  return Send(0x89, FormatC("%s;%i;", C(password).p(), counter), err);
}

TReply* GetResourcesAndStatus(Text password, int* err) { return Send(0xA0, FormatC("%s;", C(password).p()), err); }

TReply* PrintReport(Text password, int reportType, int* err) {
  return Send(0xA1, FormatC("%s;%i;", C(password).p(), reportType), err);
}

TReply* PrintPeriodicReportByDate(Text password, Text firstDate, Text lastDate, int form, int* err) {
  // Both dates are copied as given, so the caller decides their layout; first date, last date and
  // form keep this order.
  return Send(0xA2, FormatC("%s;%s;%s;%i;", C(password).p(), C(firstDate).p(), C(lastDate).p(), form), err);
}

TReply* PrintPeriodicReportByNumber(Text password, int first, int last, int form, int* err) {
  return Send(0xA3, FormatC("%s;%i;%i;%i;", C(password).p(), first, last, form), err);
}

TReply* PrintSoldGoodsReport(Text password, int64_t firstCode, int64_t lastCode, int* err) {
  // %lld reads a long long, while int64_t is plain long on some platforms; the casts make argument
  // and format agree everywhere.
  return Send(0xA4,
              FormatC("%s;%lld;%lld;", C(password).p(), static_cast<long long>(firstCode),
                      static_cast<long long>(lastCode)),
              err);
}

TReply* PrintReceiptCopies(Text password, int first, int last, int* err) {
  return Send(0xA5, FormatC("%s;%i;%i;", C(password).p(), first, last), err);
}

// Always two empty fields after the report type; the other two parameters are not used.
TReply* PrintAdditionalReport(Text password, int reportType, int, int, int* err) {
  // Report type 3 gives "pw;3;;;": the empty fields still have their separators, so the field
  // count stays at four.
  return Send(0xA6, FormatC("%s;%i;;;", C(password).p(), reportType), err);
}

TReply* PrintTapeCopiesByNumber(Text password, int first, int last) {
  // With no err parameter there is nowhere to put a code, so nullptr is passed and a refused text
  // shows up as a null reply alone.
  return Send(0xEB, FormatC("%s;%i;%i;", C(password).p(), first, last), nullptr);
}

TReply* PrintTapeCopiesByDate(Text password, Text startDate, Text startTime, Text endDate, Text endTime,
                              int printFlag) {
  // The period goes out as two date and time pairs, start before end, with the print flag last.
  // The four are of one type, so the compiler does not notice a swap.
  return Send(0xEE,
              FormatC("%s;%s;%s;%s;%s;%i;", C(password).p(), C(startDate).p(), C(startTime).p(), C(endDate).p(),
                      C(endTime).p(), printFlag),
              nullptr);
}

TReply* RestartRegistrator(Text password, int* err) { return Send(0xF3, FormatC("%s;", C(password).p()), err); }

}  // namespace qzlink

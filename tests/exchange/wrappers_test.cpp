// The data text of every command wrapper, and every argument check.
#include "fixture.h"

#include <clocale>
#include <functional>
#include <set>

#include "link/wrappers.h"

namespace exchange_test {
namespace {

using namespace qzlink;

using Call = std::function<TReply*(int* err)>;

// One row of the table: a wrapper call with fixed arguments and what must arrive at the register
// because of it. The code is compared with the received command, the data with both the received
// text and the link's own request buffer.
struct WrapperCase {
  const char* name;
  int code;
  // The arguments are bound inside the lambda and only the error pointer is passed in, so the loop
  // can preset the error value and see whether the call changed it.
  Call call;
  std::string data;  // the data text the register receives
};

const std::vector<WrapperCase>& AllWrappers() {
  static const std::vector<WrapperCase> cases = {
      {"SetDateTime", 0x20, [](int* e) { return SetDateTime("pw", "170526", "1305", e); }, "pw;170526;1305;"},
      {"GetDateTime", 0x21, [](int* e) { return GetDateTime("pw", e); }, "pw;"},
      {"SetHeaderFooter", 0x22, [](int* e) { return SetHeaderFooter("pw", 3, "SHOP", 1, e); }, "pw;3;SHOP;1;"},
      {"GetHeaderFooter", 0x23, [](int* e) { return GetHeaderFooter("pw", 0, e); }, "pw;0;"},
      {"AddArticul", 0x24, [](int* e) { return AddArticul("pw", 17, "Milk", 2, 1, 10, "x", e); },
       "pw;17;Milk;2;1;0A;x;"},
      {"SetRegistratorParams", 0x27,
       [](int* e) { return SetRegistratorParams("pw", 9600, 5, 0x1A, 3, 0x40, 255, 7, e); },
       "pw;9600;5;001A;03;40;FF;07;"},
      {"GetRegistratorParams", 0x28, [](int* e) { return GetRegistratorParams("pw", e); }, "pw;"},
      {"SetUserLogo", 0x29, [](int* e) { return SetUserLogo("pw", 40, std::string(48, 'F'), e); },
       "pw;40;" + std::string(48, 'F') + ";"},
      {"SetModePsw", 0x2B, [](int* e) { return SetModePsw("pw", "11", "22", "33", e); }, "pw;11;22;33;"},
      {"ClearOpetratorPsw", 0x2C, [](int* e) { return ClearOpetratorPsw("pw", 4, e); }, "pw;4;"},
      {"SetPaymentParams", 0x2D, [](int* e) { return SetPaymentParams("pw", 2, 5, "Card", e); }, "pw;2;05;Card;"},
      {"GetPaymentParams", 0x2E, [](int* e) { return GetPaymentParams("pw", 2, e); }, "pw;2;"},
      {"SetOperatorParams", 0x2F, [](int* e) { return SetOperatorParams("pw", 3, "4321", "Ivan", e); },
       "pw;3;4321;Ivan;"},
      {"GetOperatorParams", 0x30, [](int* e) { return GetOperatorParams("pw", 3, e); }, "pw;3;"},
      {"AddTempBufferLine", 0x34, [](int* e) { return AddTempBufferLine("pw", 1, "line", e); }, "pw;1;line;"},
      {"SetServiceReminder", 0x35, [](int* e) { return SetServiceReminder("old", "new", "010127", 14, 0x0B, e); },
       "old;new;010127;14;0B;"},
      {"GetServiceReminder", 0x36, [](int* e) { return GetServiceReminder("pw", e); }, "pw;"},
      {"Fiscalize", 0x40, [](int* e) { return Fiscalize("pw", "QZ01", "999", e); }, "pw;QZ01;999;"},
      {"SetSerialNumber", 0x41, [](int* e) { return SetSerialNumber("pw", "QZ01", e); }, "pw;QZ01;"},
      {"GetSerialNumber", 0x42, [](int* e) { return GetSerialNumber("pw", e); }, "pw;"},
      {"SetFiscalNumber", 0x43, [](int* e) { return SetFiscalNumber("pw", "F123", e); }, "pw;F123;"},
      {"GetFiscalNumber", 0x44, [](int* e) { return GetFiscalNumber("pw", e); }, "pw;"},
      {"SetTaxIdNumber", 0x45, [](int* e) { return SetTaxIdNumber("pw", "ID1", "TX2", e); }, "pw;ID1;TX2;"},
      {"GetTaxIdNumber", 0x46, [](int* e) { return GetTaxIdNumber("pw", e); }, "pw;"},
      {"SetTaxesLinked", 0x47, [](int* e) { return SetTaxesLinked("pw", 1, 0, "20.00", "VAT", -1, e); },
       "pw;1;0;20.00;VAT;-1;"},
      {"GetTaxes", 0x48, [](int* e) { return GetTaxes("pw", 5, e); }, "pw;5;"},
      {"SetDecimalPoint", 0x49, [](int* e) { return SetDecimalPoint("pw", 2, e); }, "pw;2;"},
      {"GetDecimalPoint", 0x4A, [](int* e) { return GetDecimalPoint("pw", e); }, "pw;"},
      {"OpenNonFiscalReceipt", 0x60, [](int* e) { return OpenNonFiscalReceipt("pw", e); }, "pw;"},
      {"PrintText", 0x61, [](int* e) { return PrintText("pw", "a;b", e); }, "pw;a;b;"},
      {"OpenFiscalReceipt", 0x63, [](int* e) { return OpenFiscalReceipt("pw", 1, 2, 0, e); }, "pw;1;2;0;"},
      {"SellItem", 0x64, [](int* e) { return SellItem("pw", 12, "1.5", "2.00", e); }, "pw;12;1.5;2.00;"},
      {"SellItemChecked", 0x64, [](int* e) { return SellItemChecked("pw", 12345678901LL, 0, 1, e); },
       "pw;12345678901;1.000;0.00;"},
      {"CloseFiscalReceipt", 0x65, [](int* e) { return CloseFiscalReceipt("pw", 1, e); }, "pw;1;"},
      {"CloseNonFiscalReceipt", 0x65, [](int* e) { return CloseNonFiscalReceipt("pw", e); }, "pw;0;"},
      {"MakePayment", 0x67, [](int* e) { return MakePayment("pw", 9, 12.5, e); }, "pw;9;12.50;"},
      {"ItemDiscountPercent", 0x68, [](int* e) { return ItemDiscountPercent("pw", 5, e); }, "pw;5.00;"},
      {"ItemDiscountAbsolute", 0x69, [](int* e) { return ItemDiscountAbsolute("pw", -1.25, e); }, "pw;-1.25;"},
      {"SellItemForRecipient", 0x6A, [](int* e) { return SellItemForRecipient("pw", 7, 3.5, 2, 4, e); },
       "pw;7;2.000;3.50;4;"},
      {"VoidOperation", 0x6B, [](int* e) { return VoidOperation("pw", 3, e); }, "pw;3;"},
      {"PrintTotal", 0x6D, [](int* e) { return PrintTotal("pw", 2, e); }, "pw;1;"},
      {"ServiceCashInOut", 0x6E, [](int* e) { return ServiceCashInOut("pw", 1, -12.5, e); }, "pw;1;-12.50;"},
      {"SetTicketAttribute", 0x72, [](int* e) { return SetTicketAttribute("pw", 1, 2, 7, "Kyiv", e); },
       "pw;1;2;7;Kyiv;"},
      {"SubtotalDiscountPercent", 0x73, [](int* e) { return SubtotalDiscountPercent("pw", 10, e); }, "pw;10.00;"},
      {"SubtotalDiscountAbsolute", 0x74, [](int* e) { return SubtotalDiscountAbsolute("pw", 0.5, e); }, "pw;0.50;"},
      {"TaxGroupDiscountPercent", 0x75, [](int* e) { return TaxGroupDiscountPercent("pw", 3, 2, e); },
       "pw;3.00;2;"},
      {"TaxGroupDiscountAbsolute", 0x76, [](int* e) { return TaxGroupDiscountAbsolute("pw", 1, 0, e); },
       "pw;1.00;0;"},
      {"ServiceCashInOutInReceipt", 0x77, [](int* e) { return ServiceCashInOutInReceipt("pw", 0, 100, e); },
       "pw;0;100.00;"},
      {"CashPayout", 0x7A,
       [](int* e) { return CashPayout("pw", 0, 100, 1.5, "ac", "dv", "tp", "ps", "au", "tr", e); },
       "pw;0;100.00;1.50;ac;dv;tp;ps;au;tr;"},
      {"MakeElectronicPayment", 0x7B,
       [](int* e) { return MakeElectronicPayment("pw", 2, 50, 0, "ac", "dv", "tp", "ps", "au", "tr", "op", 0, e); },
       "pw;2;50.00;0.00;ac;dv;tp;ps;au;tr;op;0;"},
      {"SellExciseItem", 0x7C, [](int* e) { return SellExciseItem("pw", 9, 10, 1, "M1;M2;", e); },
       "pw;9;1.000;10.00;M1;M2;"},
      {"GetDiagnosticInfo", 0x80, [](int* e) { return GetDiagnosticInfo("pw", e); }, "pw;"},
      {"DisplayText", 0x81, [](int* e) { return DisplayText("pw", "ABC", 2, 0, e); }, "pw;2;0;ABC;"},
      {"PrintInfoReport", 0x84, [](int* e) { return PrintInfoReport("pw", 1, e); }, "pw;1;"},
      {"SetServiceCounter", 0x88, [](int* e) { return SetServiceCounter("pw", 20, 0, e); }, "pw;20;0;"},
      {"GetServiceCounter", 0x89, [](int* e) { return GetServiceCounter("pw", 20, e); }, "pw;20;"},
      {"GetResourcesAndStatus", 0xA0, [](int* e) { return GetResourcesAndStatus("pw", e); }, "pw;"},
      {"PrintReport", 0xA1, [](int* e) { return PrintReport("pw", 0, e); }, "pw;0;"},
      {"PrintPeriodicReportByDate", 0xA2,
       [](int* e) { return PrintPeriodicReportByDate("pw", "010126", "311226", 1, e); }, "pw;010126;311226;1;"},
      {"PrintPeriodicReportByNumber", 0xA3, [](int* e) { return PrintPeriodicReportByNumber("pw", 1, 30, 0, e); },
       "pw;1;30;0;"},
      {"PrintSoldGoodsReport", 0xA4, [](int* e) { return PrintSoldGoodsReport("pw", 1, 12345678901LL, e); },
       "pw;1;12345678901;"},
      {"PrintReceiptCopies", 0xA5, [](int* e) { return PrintReceiptCopies("pw", 5, 6, e); }, "pw;5;6;"},
      {"PrintAdditionalReport", 0xA6, [](int* e) { return PrintAdditionalReport("pw", 3, 8, 9, e); }, "pw;3;;;"},
      {"PrintTapeCopiesByNumber", 0xEB,
       [](int* e) {
         *e = 0;
         // This wrapper has no error parameter, so the lambda clears the value itself. Without
         // that, the preset 12345 would still be there and the row would fail its error check.
         return PrintTapeCopiesByNumber("pw", 10, 20);
       },
       "pw;10;20;"},
      {"PrintTapeCopiesByDate", 0xEE,
       [](int* e) {
         *e = 0;
         // Called without an error pointer as well, so for this row the returned record and the
         // received request carry the whole check.
         return PrintTapeCopiesByDate("pw", "010126", "0800", "020126", "1700", 1);
       },
       "pw;010126;0800;020126;1700;1;"},
      {"RestartRegistrator", 0xF3, [](int* e) { return RestartRegistrator("pw", e); }, "pw;"},
  };
  return cases;
}

// Gives each test an opened link that the wrappers can find by themselves, since none of them
// takes a link as an argument.
class WrapperTest : public PtyLinkTest {
 protected:
  void SetUp() override {
    PtyLinkTest::SetUp();
    // Comes after the base set-up, so a test body can call wrappers straight away.
    Open();
  }
  // Makes the fixture's link the one the wrappers use. As a member of the derived class it is
  // constructed after the base class's members and destroyed before them, so it does not outlive a
  // link held there.
  ScopedLink current{&link};
};

// Runs the whole table over one open link, so each row also shows that the wrapper works after the
// exchanges of the rows before it.
TEST_F(WrapperTest, EveryWrapperSendsItsDataText) {
  std::set<std::string> names;
  for (const WrapperCase& c : AllWrappers()) {
    SCOPED_TRACE(c.name);
    names.insert(c.name);
    // Forgets the previous row's request, so that the count of one and the element at index 0
    // below belong to this row.
    reg.ClearRequests();
    // A value no row expects: a wrapper that succeeds without writing the error would leave 12345
    // here and fail the next check.
    int err = 12345;
    TReply* reply = c.call(&err);
    EXPECT_EQ(err, 0);
    // Compares addresses, not contents: the wrapper hands out the link's own record, which means a
    // later exchange changes what an earlier pointer shows. The check is fatal because the pointer
    // is dereferenced next; a failure ends the test and the remaining rows do not run.
    ASSERT_EQ(reply, &link.Record());
    EXPECT_FALSE(reply->Has(StatusTimeout));
    // Exactly one request means no repeat was sent, and the fatal form protects the index 0 access
    // that follows.
    ASSERT_EQ(reg.RequestCount(), 1u);
    sim::Request request = Requests()[0];
    EXPECT_EQ(request.cmd, c.code);
    EXPECT_EQ(request.data, c.data);
    // The same text is checked at the sending end, so a mismatch in only one of the two
    // comparisons tells which side to look at.
    EXPECT_EQ(link.RequestBuffer(), c.data);
  }
  // The set swallows a repeated name and so ends up smaller than the table. Codes could not serve
  // as the key, because 0x64 and 0x65 each appear in two rows.
  EXPECT_EQ(names.size(), AllWrappers().size());  // one row per wrapper, no name twice
}

// In a locale with a decimal comma, ordinary C formatting would turn 12.5 into "12,50"; the data
// text must keep the point.
TEST_F(WrapperTest, NumbersAreFormattedInTheCLocaleWhateverTheProcessLocale) {
  const char* previous = setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string that the query
  // returned.
  std::string saved = previous ? previous : "C";
  // The second locale is tried only if the first is not available. A failed setlocale leaves the
  // locale as it was, so the skip has nothing to restore.
  if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  int err = 1;
  MakePayment("pw", 1, 12.5, &err);
  // Restored before anything is checked, so a failing expectation cannot leave the comma locale in
  // force for later tests.
  setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(Requests().back().data, "pw;1;12.50;");
}

// Rows that differ from the table above only where a rule of the format shows.
TEST_F(WrapperTest, FieldRulesOfParticularWrappers) {
  // Carries no command code, as the codes are already compared in the full table; here only the
  // data text matters.
  struct Case {
    const char* name;
    Call call;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"TicketValueZeroLeavesTheFieldEmpty", [](int* e) { return SetTicketAttribute("pw", 1, 2, 0, "Kyiv", e); },
       "pw;1;2;;Kyiv;"},
      {"CashPayoutWithoutOperator",
       [](int* e) { return CashPayout("pw", -1, 100, 1.5, "ac", "dv", "tp", "ps", "au", "tr", e); },
       "pw;100.00;1.50;ac;dv;tp;ps;au;tr;"},
      {"PrintTotalZero", [](int* e) { return PrintTotal("pw", 0, e); }, "pw;0;"},
      {"HexOfANegativeValue", [](int* e) { return SetPaymentParams("pw", 1, -1, "x", e); }, "pw;1;FFFFFFFF;x;"},
      {"HeaderLineTwenty", [](int* e) { return SetHeaderFooter("pw", 20, "", 0, e); }, "pw;20;;0;"},
      {"LogoLineWithoutUpperBound", [](int* e) { return SetUserLogo("pw", 1000, std::string(48, '0'), e); },
       "pw;1000;" + std::string(48, '0') + ";"},
      {"SaleQuantityRoundsToThreeDecimals",
       [](int* e) { return SellItemChecked("pw", -5, 0.005, 2.5, e); }, "pw;-5;2.500;0.01;"},
      {"PaymentTypeZero", [](int* e) { return MakePayment("pw", 0, 0, e); }, "pw;0;0.00;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reg.ClearRequests();
    // Starts nonzero so that success has to be written by the wrapper.
    int err = 1;
    EXPECT_NE(c.call(&err), nullptr);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(reg.RequestCount(), 1u);
    EXPECT_EQ(Requests()[0].data, c.data);
  }
}

// A refused call must return null, set its own error and leave the link untouched: same last
// reply, same sequence counter, no request.
TEST_F(WrapperTest, RefusedArgumentsSendNothingAndNeverReturnThePreviousReply) {
  struct Case {
    const char* name;
    Call call;
    int err;
  };
  const std::string pixels(48, 'F');
  // Two rows break two rules at once and fix the order of the checks. Line -1 with 47 pixels
  // reports the line number, and quantity -1 with price -1 reports the quantity. Lengths 47 and 49
  // enclose the only accepted logo length, 48.
  const std::vector<Case> cases = {
      {"HeaderSetLine21", [](int* e) { return SetHeaderFooter("pw", 21, "x", 0, e); }, ErrHeaderLineSet},
      {"HeaderSetLineMinus1", [](int* e) { return SetHeaderFooter("pw", -1, "x", 0, e); }, ErrHeaderLineSet},
      {"HeaderGetLine21", [](int* e) { return GetHeaderFooter("pw", 21, e); }, ErrHeaderLineGet},
      {"HeaderGetLineMinus1", [](int* e) { return GetHeaderFooter("pw", -1, e); }, ErrHeaderLineGet},
      {"LogoLineFirst", [](int* e) { return SetUserLogo("pw", -1, std::string(47, 'F'), e); }, ErrLogoLineNumber},
      {"LogoPixels47", [](int* e) { return SetUserLogo("pw", 0, std::string(47, 'F'), e); }, ErrLogoLineLength},
      {"LogoPixels49", [](int* e) { return SetUserLogo("pw", 0, std::string(49, 'F'), e); }, ErrLogoLineLength},
      {"SaleQuantityZero", [](int* e) { return SellItemChecked("pw", 1, 1, 0, e); }, ErrQuantityOrPaymentType},
      {"SaleBothBad", [](int* e) { return SellItemChecked("pw", 1, -1, -1, e); }, ErrQuantityOrPaymentType},
      {"SaleNegativePrice", [](int* e) { return SellItemChecked("pw", 1, -0.01, 2.5, e); }, ErrNegativePrice},
      {"RecipientQuantity", [](int* e) { return SellItemForRecipient("pw", 1, 1, -2, 1, e); },
       ErrQuantityOrPaymentType},
      {"RecipientPrice", [](int* e) { return SellItemForRecipient("pw", 1, -1, 1, 1, e); }, ErrNegativePrice},
      {"ExciseQuantity", [](int* e) { return SellExciseItem("pw", 1, 1, 0, "M;", e); }, ErrQuantityOrPaymentType},
      {"ExcisePrice", [](int* e) { return SellExciseItem("pw", 1, -5, 1, "M;", e); }, ErrNegativePrice},
      {"PaymentType10", [](int* e) { return MakePayment("pw", 10, 1, e); }, ErrQuantityOrPaymentType},
      {"PaymentTypeMinus1", [](int* e) { return MakePayment("pw", -1, 1, e); }, ErrQuantityOrPaymentType},
      {"TextTooLongForAFrame", [](int* e) { return PrintText("pw", std::string(300, 'x'), e); }, ErrDataTooLong},
  };
  // A successful exchange fills the record first, so there is a previous reply that a refused call
  // could wrongly return. It also shows that a null error pointer is accepted.
  ASSERT_NE(GetDiagnosticInfo("pw", nullptr), nullptr);
  const std::string previousFrame = link.Record().ReceivedFrame;
  // Taken after that exchange; a refusal must not use up a sequence number.
  const uint8_t seq = link.SeqCounter();
  reg.ClearRequests();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int err = 0;
    EXPECT_EQ(c.call(&err), nullptr);
    EXPECT_EQ(err, c.err);
    // Checked inside the loop, so the trace names the row that disturbed the record.
    EXPECT_EQ(link.Record().ReceivedFrame, previousFrame);
    EXPECT_EQ(link.SeqCounter(), seq);
  }
  // Allows time for a request that arrives late. Waiting once after the loop covers all the rows
  // without a delay for each.
  EXPECT_FALSE(reg.WaitForRequests(1, 50));
  // Matches the last row, the 300-character text, so a row added after it could change the refusal
  // seen here.
  EXPECT_EQ(LastRefusal(), Refusal::DataTooLong);
}

// The six Cyrillic letters take one byte each in Windows-1251, against two in UTF-8, and must
// arrive as those same bytes.
TEST_F(WrapperTest, TextsTravelUnchangedAsWindows1251Bytes) {
  const std::string name = W("Молоко");
  int err = 1;
  // The semicolon inside the text is sent as it stands, with no escaping, so on the wire it looks
  // just like a field separator.
  ASSERT_NE(AddTempBufferLine("pw", 0, name + ";2", &err), nullptr);
  EXPECT_EQ(Requests().back().data, "pw;0;" + name + ";2;");
}

}  // namespace
}  // namespace exchange_test

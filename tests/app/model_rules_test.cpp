// Model and version rules as plain functions, and applied to the menu and the
// status-bytes windows.
#include "fixture.h"

#include <QAction>
#include <QCheckBox>
#include <limits>

#include "app/apply_rules.h"
#include "session/model_rules.h"
#include "app/relay_handshake.h"
#include "session/session_state.h"
#include "status/status_bytes_tabs_window.h"
#include "status/status_bytes_window.h"

namespace apptest {
namespace {

// Each model is asked for twice, with true for narrow paper and false for wide, because some
// widths depend on the paper and others on the model alone.
TEST(ModelRules, LineWidthForModel) {
  struct Case {
    const char* model;
    int narrow, wide;
  };
  // Several rows hold two model numbers to pin down which rule wins. "Velkor KT-V57" gives 40 on
  // narrow and 42 on wide paper, while "Velkor KT-V1" gets 40 for both, the same as an empty name.
  const Case cases[] = {
      {"", 40, 40},
      {"Velkor BXR-30L", 32, 32},
      {"Velkor BXR-30", 32, 32},
      {"Velkor KT-V57", 40, 42},
      {"Velkor KT-270", 40, 42},
      {"eKT-3691", 40, 42},
      {"Velkor KT-5602", 38, 38},
      {"5602 LS-07", 32, 32},        // 38 from the model numbers, then 32
      {"KT-404 KT-640", 42, 48},     // 32 from the model numbers, then 48 or 42
      {"BXR-30 6293", 42, 44},
      {"KT-4870", 36, 36},
      {"BXR-30 380", 40, 40},        // the later model number wins
      {"5602 404", 32, 32},
      {"Velkor KT-V1", 40, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session::LineWidthForModel(QString::fromLatin1(c.model), true), c.narrow) << c.model;
    EXPECT_EQ(session::LineWidthForModel(QString::fromLatin1(c.model), false), c.wide) << c.model;
  }
}

TEST(ModelRules, ModemFamily) {
  struct Case {
    const char* model;
    bool family;
  };
  // Matching is case sensitive, so "velkor bxr-30" is out, and "BXR-3" is too short to match. A
  // 5602 in the name outweighs the L that would otherwise exclude "BXR-30L".
  const Case cases[] = {{"Velkor BXR-30", true},   {"Velkor BXR-30L", false}, {"BXR-30M", false},
                        {"KT-5602", true},         {"5602 BXR-30L", true},    {"", false},
                        {"velkor bxr-30", false},  {"BXR-3", false}};
  for (const Case& c : cases) EXPECT_EQ(session::IsModemFamilyModel(QString::fromLatin1(c.model)), c.family) << c.model;
}

TEST(ModelRules, MenuAndWindowStateByModel) {
  struct Case {
    const char* model;
    bool wifiTest, wifi, bxr, terk, dolm, family;
    // An empty optional is a third outcome, distinct from false: two optionals are equal only when
    // both are empty or both hold the same value.
    std::optional<bool> smallFont;
    bool paper57, rzq;
  };
  // The font and paper results depend on the complete name. "BXR-30L" gives false and true,
  // "Velkor BXR-30L" gives nullopt and false, and one trailing space after "Velkor KT-V57" changes
  // both results. The Wi-Fi flags are the same for both BXR-30L spellings.
  const Case cases[] = {
      {"Velkor BXR-30", false, false, false, false, false, true, true, false, false},
      {"Velkor BXR-30L", true, true, true, false, false, false, std::nullopt, false, false},
      {"BXR-30L", true, true, true, false, false, false, false, true, false},
      {"BXR-30M", false, false, false, false, false, false, false, true, false},
      {"Velkor KT-V57", false, false, false, false, false, false, false, true, false},
      {"Velkor KT-V57 ", false, false, false, false, false, false, std::nullopt, false, false},
      {"pRAXILON", false, true, false, false, false, false, std::nullopt, false, false},
      {"KT-404", true, true, false, false, false, false, std::nullopt, false, false},
      {"GLD-700+", false, false, false, true, false, false, std::nullopt, false, false},
      {"Velkor eKT-3691", false, false, false, false, true, false, false, true, false},
      {"RZQ-100", false, false, false, false, false, false, std::nullopt, false, true},
      {"", false, false, false, false, false, false, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // The second argument is false for every row, so differences between rows come from the model
    // name alone.
    const session::ModelRuleState s = session::ModelRulesFor(QString::fromLatin1(c.model), false);
    EXPECT_EQ(s.wifiGprsTestEnabled, c.wifiTest);
    EXPECT_EQ(s.wifiEnabled, c.wifi);
    EXPECT_EQ(s.bxr30lEnabled, c.bxr);
    EXPECT_EQ(s.terkVisible, c.terk);
    EXPECT_EQ(s.dolmVisible, c.dolm);
    EXPECT_EQ(s.modemFamily, c.family);
    EXPECT_EQ(s.smallFontVisible, c.smallFont);
    EXPECT_EQ(s.paper57Visible, c.paper57);
    EXPECT_EQ(s.rzq, c.rzq);
  }
}

// Follows the version through its three steps: the text is chosen, a number is read from the text,
// and the gate is decided from the number.
TEST(VersionRules, TextNumberAndGate) {
  struct Case {
    // Values 0 to 3 select a fixed text, -1 takes the reported one, and the values outside that
    // range tried here, 4 and -2, keep the previous text.
    int override;
    const char* reported;
    const char* text;
    double number;
    bool disables;
  };
  // With override 2 the reported "9.99" is ignored: the text is "3.00", the number 3.0, and the
  // late items are disabled. Text that is no number, such as "abc" or "prev", reads as 0.0 and
  // therefore disables them as well.
  const Case cases[] = {{-1, "5.02", "5.02", 5.02, false}, {-1, "3.01", "3.01", 3.01, true},
                        {-1, "6", "6", 6.0, false},         {-1, "abc", "abc", 0.0, true},
                        {-1, "", "", 0.0, true},            {0, "9.99", "2.01", 2.01, true},
                        {1, "9.99", "2.02", 2.02, true},    {2, "9.99", "3.00", 3.0, true},
                        {3, "9.99", "3.01", 3.01, true},    {4, "9.99", "prev", 0.0, true},
                        {-2, "9.99", "prev", 0.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override);
    const QString text = session::VersionTextFor(c.override, QString::fromLatin1(c.reported), QStringLiteral("prev"));
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_DOUBLE_EQ(session::VersionNumberOf(text), c.number);
    EXPECT_EQ(session::VersionDisablesLateItems(session::VersionNumberOf(text)), c.disables);
  }
}

TEST(ReplyFields, PaperFlagsTaxGroupsAndBaudIndex) {
  struct Case {
    const char* field3;
    long long flags;
    bool narrow;
  };
  // The field is read as hexadecimal: leading blanks are skipped and reading stops at the first
  // other character, so "140g" gives 0x140 and "x40" gives 0. Paper is narrow when bit 0x40 is
  // set, as in 0xC0 and 0x140 but not in 0x3F.
  const Case cases[] = {{"40", 0x40, true}, {"  4F", 0x4F, true}, {"00", 0, false},
                        {"", 0, false},     {"x40", 0, false},    {"C0;", 0xC0, true},
                        {"140g", 0x140, true}, {"3F", 0x3F, false}};
  for (const Case& c : cases) {
    qzlink::TReply reply;
    // A count of 4 makes indexes 0 to 3 present, which is why index 9 below counts as absent and
    // reads as 0.
    reply.FieldCount = 4;
    reply.Fields[3] = c.field3;
    // The blank is skipped, the sign is kept and the x ends the number, leaving -7.
    reply.Fields[2] = " -7x";
    EXPECT_EQ(session::PaperFlagsOf(reply), c.flags) << c.field3;
    EXPECT_EQ(session::NarrowPaperOf(reply), c.narrow) << c.field3;
    EXPECT_EQ(session::DecimalFieldOf(reply, 2), -7);
    EXPECT_EQ(session::DecimalFieldOf(reply, 9), 0);  // a field the reply does not hold
  }
  // A number past 32 bits stops at the range's end and never wraps.
  qzlink::TReply big;
  big.FieldCount = 3;
  // The third value is 2^32 + 1. Cut to 32 bits it would look like a harmless 1, so it shows
  // wrapping that the two longer numbers might hide.
  big.Fields = {"99999999999999999999", "-99999999999999999999", "4294967297"};
  EXPECT_EQ(session::DecimalFieldOf(big, 0), std::numeric_limits<int>::max());
  EXPECT_EQ(session::DecimalFieldOf(big, 1), std::numeric_limits<int>::min());
  EXPECT_EQ(session::DecimalFieldOf(big, 2), std::numeric_limits<int>::max());
  EXPECT_EQ(session::BaudIndexOf(110), 0);
  EXPECT_EQ(session::BaudIndexOf(57600), 9);
  EXPECT_EQ(session::BaudIndexOf(115200), 10);
  // A speed outside the list gives an empty optional, so callers must check before using the
  // result as an index.
  EXPECT_EQ(session::BaudIndexOf(230400), std::nullopt);
}

TEST(RelayIdDev, NineCharactersReadingAsAPositiveNumber) {
  struct Case {
    const char* idDev;
    bool valid;
  };
  // Length alone is not enough: "12345678A" has nine characters but is no number, "-00000001" is
  // negative and "000000000" is zero.
  const Case cases[] = {{"000000001", true},  {"123456789", true}, {"12345678", false}, {"1234567890", false},
                        {"000000000", false}, {"12345678A", false}, {"-00000001", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(app::ValidIdDev(QString::fromLatin1(c.idDev)), c.valid) << c.idDev;
}

TEST_F(MainWindowTest, ModelRulesReachTheMenuAndTheSession) {
  CreateWindows();
  struct Case {
    const char* model;
    bool family, rzq;
  };
  // The rows run on the same windows, so their order matters: N42 hidden by the first row must
  // return in the second, and N12 disabled by the second must be enabled again in the third.
  const Case cases[] = {{"Velkor BXR-30", true, false}, {"Velkor RZQ", false, true}, {"Velkor BXR-30L", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    app::ApplyModelRules(QString::fromLatin1(c.model), true);
    // Other windows take their part from the session when they are shown.
    EXPECT_EQ(Form2->ModelRules.modemFamily, c.family);
    EXPECT_TRUE(Form2->NarrowPaper);
    EXPECT_EQ(Form1->N42->isVisible(), !c.family);
    EXPECT_EQ(Form1->IDDEV1->isVisible(), !c.family);
    // For an RZQ model N12 stays in the menu but cannot be used, unlike N42 and IDDEV1, which
    // disappear for the modem family.
    EXPECT_EQ(Form1->N12->isEnabled(), !c.rzq);
    EXPECT_EQ(Form2->IsRzqModel, c.rzq);
  }
  // The version gate only ever disables.
  app::ApplyVersionRules(5.02);
  EXPECT_TRUE(Form1->N45->isEnabled());
  // The limit lies between these two values: 5.02 leaves the items alone, 5.01 turns them off.
  app::ApplyVersionRules(5.01);
  EXPECT_FALSE(Form1->N45->isEnabled());
  EXPECT_FALSE(Form1->N46->isEnabled());
  // A version above the limit does not bring the items back, so the 5.02 check has to come before
  // the 5.01 call.
  app::ApplyVersionRules(9.0);
  EXPECT_FALSE(Form1->N46->isEnabled());
}

}  // namespace
}  // namespace apptest

// The inventory edit screen, headless: the page template, paging, the value
// limits, the retail calculation and its too-long question, insert and delete.
#include <string>
#include <vector>

#include "inventory/inventory_list.hpp"
#include "inventory/item_field.hpp"
#include "inventory/numform.hpp"
#include "inventory/screens/edit_screen.hpp"
#include "tests/inventory/zamtwo_fixture.hpp"

namespace zam::inventory::testing {
namespace {

namespace keys = platform::keys;
using EditScreenTest = ZamtwoTest;

TEST_F(EditScreenTest, DrawsFrameTemplateAndValuesOfTheFirstPage) {
  describe(2, "  Widget");
  inventory_item(2).WHOLESALE = 123450;
  inventory_item(2).MARKUP = 0.5f;
  inventory_item(2).RETAIL = 185175;
  inventory_item(2).CATEGORY = 3;
  describe(15, "Last of page one");
  press(keys::kEsc);
  EDIT_INVENTORY();

  EXPECT_EQ(text_at(2, 26, 28), "INVENTORY MANAGER FOR ZAM II");
  EXPECT_EQ(text_at(6, 5, 71), "      Description                     Wholesale  MkUp     Retail   Cat ");
  EXPECT_EQ(attr_at(6, 5), 112);
  EXPECT_EQ(headless::HeadlessBackend::char_at(7, 5), 223);
  EXPECT_EQ(headless::HeadlessBackend::char_at(7, 75), 223);
  EXPECT_EQ(attr_at(7, 40), 7);
  // The footer, with the editing hint over its middle while a line is edited.
  EXPECT_EQ(row(25), " \u2191\u2193/PgUp/PgDn \u2502" + std::string(9, ' ') +
                         "INSERT: Alt+I     DELETE: Alt+D" + std::string(12, ' ') + "\u2502 ESC = EXIT ");
  EXPECT_EQ(attr_at(25, 1), 112);
  EXPECT_EQ(attr_at(25, 30), 112);

  // Leading blanks of a description are not shown; zero fields keep their hyphens.
  EXPECT_EQ(text_at(9, 6, 69), "2:  Widget" + std::string(24, '-') + "  $ 1,234.50  0.50%  $ 1,851.75  3-");
  EXPECT_EQ(attr_at(9, 6), 7);
  EXPECT_EQ(attr_at(9, 10), 14);
  EXPECT_EQ(attr_at(9, 16), 7);
  EXPECT_EQ(attr_at(9, 43), 14);
  EXPECT_EQ(text_at(10, 6, 69), "3:  " + std::string(30, '-') + "  $---------  ----%  $---------  --");
  EXPECT_EQ(text_at(22, 6, 20), "15: Last of page one");
}

// Moves through the list, then types a mark into the line it ends on.
struct PagingCase {
  const char* name;
  std::vector<platform::Key> moves;
  int marked_line;
  int invalid_sounds;
  const char* row8_number;  // the number at the top of the page shown
};

class PagingTest : public EditScreenTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTest, MovesToTheExpectedLineAndPage) {
  const PagingCase& c = GetParam();
  for (const auto& key : c.moves) press(key);
  type("X");
  press(keys::kEsc);
  EDIT_INVENTORY();
  EXPECT_EQ(description(c.marked_line), "X");
  EXPECT_EQ(invalid_sounds(), c.invalid_sounds);
  EXPECT_EQ(text_at(8, 6, 4), c.row8_number);
  EXPECT_EQ(attr_at(row_of_line(c.marked_line), 10), 14);
}

std::vector<platform::Key> repeat(platform::Key key, int n) {
  return std::vector<platform::Key>(n, key);
}
std::vector<platform::Key> then(std::vector<platform::Key> a, const std::vector<platform::Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PagingTest,
    ::testing::Values(
        PagingCase{"UpOnLineOneSounds", {keys::kUp}, 1, 1, "1:  "},
        PagingCase{"PgUpOnPageOneSounds", {keys::kPgUp}, 1, 1, "1:  "},
        PagingCase{"DownStaysOnThePage", repeat(keys::kDown, 14), 15, 0, "1:  "},
        PagingCase{"DownOnLine15ShowsPage2", repeat(keys::kDown, 15), 16, 0, "16: "},
        PagingCase{"UpOnTopRowShowsPreviousPage", then(repeat(keys::kDown, 15), {keys::kUp}), 15, 0, "1:  "},
        PagingCase{"PgDnKeepsTheRow", then({keys::kDown, keys::kDown}, {keys::kPgDn}), 18, 0, "16: "},
        PagingCase{"PgUpGoesBackAPage", {keys::kPgDn, keys::kPgDn, keys::kPgUp}, 16, 0, "16: "},
        PagingCase{"PgDnOnPage49Sounds", repeat(keys::kPgDn, 49), 721, 1, "721:"},
        PagingCase{"DownOnLine735Sounds", then(repeat(keys::kPgDn, 48), repeat(keys::kDown, 15)), 735, 1,
                   "721:"},
        PagingCase{"TabGoesThroughTheFieldsToTheNextLine",
                   {keys::kTab, keys::kTab, keys::kTab, keys::kTab},
                   2,
                   0,
                   "1:  "},
        PagingCase{"EnterOnTheLastRowShowsTheNextPage",
                   then(repeat(keys::kDown, 14), {keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter}),
                   16, 0, "16: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditScreenTest, NextLineOnLine735SoundsAndStaysThere) {
  for (int i = 0; i < 48; ++i) press(keys::kPgDn);
  press(keys::kDown, 14);
  press(keys::kEnter, 4);  // description, wholesale, markup, category of line 735
  type("Z");
  press(keys::kEsc);
  EDIT_INVENTORY();
  EXPECT_EQ(description(735), "Z");
  EXPECT_EQ(invalid_sounds(), 1);
}

TEST_F(EditScreenTest, EditsALineAndComputesTheRetailPrice) {
  type("Hammer");
  press(keys::kEnter);
  type("10");
  press(keys::kEnter);
  type(".5");
  press(keys::kEnter);
  type("4");
  press(keys::kEnter);
  press(keys::kEsc);  // at the description of line 2
  EDIT_INVENTORY();

  const INVENTORY_ITEM& item = inventory_item(1);
  EXPECT_EQ(description(1), "Hammer");
  EXPECT_EQ(item.WHOLESALE, 1000);
  EXPECT_EQ(item.MARKUP, 0.5f);
  EXPECT_EQ(item.RETAIL, 1500);
  EXPECT_EQ(item.CATEGORY, 4);
  EXPECT_EQ(text_at(8, 43, 9), "    10.00");
  EXPECT_EQ(text_at(8, 54, 4), "0.50");
  EXPECT_EQ(text_at(8, 62, 9), "    15.00");
  EXPECT_EQ(invalid_sounds(), 0);
}

TEST_F(EditScreenTest, RetailIsRoundedToCents) {
  press(keys::kEnter);
  type(".99");
  press(keys::kEnter);
  type(".33");
  press(keys::kEnter);
  press(keys::kEsc);  // at the category
  EDIT_INVENTORY();
  EXPECT_EQ(inventory_item(1).WHOLESALE, 99);
  EXPECT_EQ(inventory_item(1).RETAIL, 132);
  EXPECT_EQ(text_at(8, 62, 9), "     1.32");
}

// A value typed into one field: accepted as it is, or refused (the field is
// then cleared and "1" typed instead).
struct LimitCase {
  const char* name;
  int field;  // 0 wholesale, 1 markup, 2 category
  const char* typed;
  bool accepted;
  bool reads_as_zero = false;
};

class ValueLimitTest : public EditScreenTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ValueLimitTest, RefusesValuesOutsideTheField) {
  const LimitCase& c = GetParam();
  const std::string typed = c.typed;
  press(keys::kEnter);  // description
  for (int field = 0; field < c.field; ++field) press(keys::kEnter);
  type(typed);
  press(keys::kEnter);
  if (!c.accepted) {
    press(keys::kBackspace, static_cast<int>(typed.size()));
    type("1");
    press(keys::kEnter);
  }
  press(keys::kEsc);
  EDIT_INVENTORY();

  EXPECT_EQ(invalid_sounds(), c.accepted ? 0 : 1);
  const INVENTORY_ITEM& item = inventory_item(1);
  const double expected = !c.accepted ? 1.0 : c.reads_as_zero ? 0.0 : std::stod(typed);
  switch (c.field) {
    case 0:
      EXPECT_EQ(item.WHOLESALE, static_cast<std::int32_t>(expected * 100 + 0.5));
      break;
    case 1:
      EXPECT_FLOAT_EQ(item.MARKUP, static_cast<float>(expected));
      break;
    default:
      EXPECT_EQ(item.CATEGORY, static_cast<int>(expected));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, ValueLimitTest,
                         ::testing::Values(LimitCase{"Wholesale99999_99", 0, "99999.99", true},
                                           LimitCase{"Wholesale100000", 0, "100000", false},
                                           LimitCase{"WholesaleNegative", 0, "-5", false},
                                           LimitCase{"Markup9_99", 1, "9.99", true},
                                           LimitCase{"Markup10", 1, "10", false},
                                           LimitCase{"MarkupNegative", 1, "-.5", false},
                                           LimitCase{"Category10", 2, "10", true},
                                           LimitCase{"Category11", 2, "11", false},
                                           LimitCase{"WholesaleWithThousandsComma", 0, "1,234.50", false},
                                           LimitCase{"WholesaleWithTwoPoints", 0, "1.2.3", false},
                                           LimitCase{"WholesaleSignAlone", 0, "-", true, true},
                                           LimitCase{"WholesalePointAlone", 0, ".", true, true},
                                           LimitCase{"MarkupPointAlone", 1, ".", true, true},
                                           LimitCase{"MarkupSignAndPoint", 1, "-.", true, true},
                                           LimitCase{"WholesalePointAndSign", 0, ".$", false},
                                           LimitCase{"MarkupWithDollarSign", 1, "$2", false},
                                           LimitCase{"MarkupWithPercentSign", 1, "2%", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused value says in the footer what the field takes, until the field
// is left; before any refusal that part of the footer is blank.
TEST_F(EditScreenTest, ARefusedValueShowsTheFieldsRangeInTheFooter) {
  struct Case {
    int field;  // 0 wholesale, 1 markup, 2 category
    const char* typed;
    const char* hint;
  };
  const Case cases[] = {{0, "100000", "0.00 to 99999.99"},
                        {0, "1,5", "0.00 to 99999.99"},
                        {1, "60", "0.00 to 9.99: 0.50 adds half"},
                        {2, "11", "1 to 10, or 0 for none"}};
  const std::string blank(35, ' ');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    reset_inventory();
    press(keys::kEnter, 1 + c.field);
    type(c.typed);
    EXPECT_THROW(EDIT_INVENTORY(), headless::ScriptExhausted);
    EXPECT_EQ(text_at(25, 25, 35), blank);  // typed, not yet refused
    press(keys::kEnter, 1 + c.field);
    type(c.typed);
    press(keys::kEnter);
    EXPECT_THROW(EDIT_INVENTORY(), headless::ScriptExhausted);
    const std::string hint = c.hint;
    const std::string centred = std::string((35 - hint.size()) / 2, ' ') + hint;
    EXPECT_EQ(text_at(25, 25, 35), centred + std::string(35 - centred.size(), ' '));
    EXPECT_EQ(attr_at(25, 25 + static_cast<int>(centred.size()) - 1), 112);
    // Corrected: the next field has the blank footer again.
    press(keys::kEnter, 1 + c.field);
    type(c.typed);
    press(keys::kEnter);
    press(keys::kBackspace, static_cast<int>(std::string(c.typed).size()));
    type("1");
    press(keys::kEnter);
    EXPECT_THROW(EDIT_INVENTORY(), headless::ScriptExhausted);
    EXPECT_EQ(text_at(25, 25, 35), c.field == 2 ? "INSERT: Alt+I     DELETE: Alt+D    " : blank);
  }
}

TEST_F(EditScreenTest, AFullWholesaleFieldRefusesMoreDigits) {
  inventory_item(1).WHOLESALE = 1234567;  // 12345.67: eight positions with the blanks
  press(keys::kEnter);
  type("9");
  press(keys::kEsc);
  EDIT_INVENTORY();
  EXPECT_EQ(inventory_item(1).WHOLESALE, 1234567);
  EXPECT_EQ(text_at(8, 43, 9), "12,345.67");
}

TEST_F(EditScreenTest, TooLongRetailAsksAndGoesBackToTheMarkup) {
  press(keys::kEnter);
  type("99999.99");
  press(keys::kEnter);
  type(".01");
  press(keys::kEnter);
  EXPECT_THROW(EDIT_INVENTORY(), headless::ScriptExhausted);
  EXPECT_EQ(invalid_sounds(), 1);
  EXPECT_EQ(text_at(23, 12, 55), " CALCULATED RETAIL VALUE IS TOO LONG FOR FIELD LENGTH: ");
  EXPECT_EQ(attr_at(23, 12), 15);
  EXPECT_EQ(inventory_item(1).RETAIL, 0);
}

TEST_F(EditScreenTest, AfterTheTooLongQuestionTheMarkupIsEditedAgain) {
  press(keys::kEnter);
  type("99999.99");
  press(keys::kEnter);
  type(".01");
  press(keys::kEnter);
  type("Y");                   // the question only holds the message
  press(keys::kBackspace, 3);  // the markup field again, holding ".01"
  press(keys::kEnter);         // no markup: retail = wholesale
  press(keys::kEsc);           // at the category
  EDIT_INVENTORY();
  EXPECT_EQ(inventory_item(1).MARKUP, 0.0f);
  EXPECT_EQ(inventory_item(1).RETAIL, 9999999);
  EXPECT_EQ(text_at(8, 62, 9), "99,999.99");
  // The question's box is gone again: the list box's bottom line is back.
  EXPECT_EQ(headless::HeadlessBackend::char_at(23, 12), 205);
  EXPECT_EQ(attr_at(23, 12), 63);
}

TEST_F(EditScreenTest, UpGoesBackOneField) {
  press(keys::kEnter);
  type("5");
  press(keys::kEnter);  // markup
  press(keys::kUp);     // back to the wholesale field
  press(keys::kBackspace, 8);
  type("7");
  press(keys::kUp);  // back to the description
  type("Nail");
  press(keys::kEnter);  // wholesale
  press(keys::kEnter);  // markup
  press(keys::kEnter);  // category
  type("3");
  press(keys::kUp);  // back to the markup, with the category kept
  type("2");
  press(keys::kEnter);  // retail, then the category again
  press(keys::kEsc);
  EDIT_INVENTORY();
  EXPECT_EQ(description(1), "Nail");
  EXPECT_EQ(inventory_item(1).WHOLESALE, 700);
  EXPECT_EQ(inventory_item(1).MARKUP, 2.0f);
  EXPECT_EQ(inventory_item(1).RETAIL, 2100);
  EXPECT_EQ(inventory_item(1).CATEGORY, 3);
  EXPECT_EQ(text_at(8, 62, 9), "    21.00");
}

// A line whose prices are changed and then left by a key other than the one
// that goes on to the retail step: the retail price follows all the same.
struct LeaveCase {
  const char* name;
  std::vector<platform::Key> keys;  // from the description of line 1
  std::int32_t retail;              // cents stored
};

class RetailOnLeavingTest : public EditScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RetailOnLeavingTest, TheRetailPriceFollowsWhicheverKeyLeaves) {
  describe(1, "Hammer");
  inventory_item(1).WHOLESALE = 1000;
  inventory_item(1).MARKUP = 0.5f;
  inventory_item(1).RETAIL = 1500;
  for (const auto& key : GetParam().keys) press(key);
  EDIT_INVENTORY();
  const INVENTORY_ITEM& item = inventory_item(1);
  EXPECT_EQ(item.RETAIL, GetParam().retail);
  EXPECT_EQ(item.RETAIL, cents_from_amount(RETAIL_PRICE(item.WHOLESALE, item.MARKUP)));
  EXPECT_EQ(text_at(8, 62, 9), numform_cents(kPictureScreenAmount, item.RETAIL));
  EXPECT_EQ(invalid_sounds(), 0);
}

const platform::Key kTypeTwo = keys::key_for_char('2');
const platform::Key kF1 = keys::function_key(1);
const platform::Key kF10 = keys::function_key(10);

INSTANTIATE_TEST_SUITE_P(
    Keys, RetailOnLeavingTest,
    ::testing::Values(
        // Wholesale 10.00 becomes 2.00: retail 3.00 with the markup of 0.50.
        LeaveCase{"WholesaleThenEsc",
                  then(then({keys::kEnter}, repeat(keys::kBackspace, 8)), {kTypeTwo, keys::kEsc}), 300},
        LeaveCase{"WholesaleThenF10",
                  then(then({keys::kEnter}, repeat(keys::kBackspace, 8)), {kTypeTwo, kF10}), 300},
        LeaveCase{"WholesaleThenUpAndEsc",
                  then(then({keys::kEnter}, repeat(keys::kBackspace, 8)), {kTypeTwo, keys::kUp, keys::kEsc}),
                  300},
        LeaveCase{
            "WholesaleThenEscAtTheMarkup",
            then(then({keys::kEnter}, repeat(keys::kBackspace, 8)), {kTypeTwo, keys::kEnter, keys::kEsc}),
            300},
        // Markup 0.50 becomes 2: retail 30.00.
        LeaveCase{"MarkupThenF1",
                  then({keys::kEnter, keys::kEnter}, {keys::kBackspace, keys::kBackspace, kTypeTwo, kF1}),
                  3000},
        LeaveCase{"MarkupThenUpAndEscAtTheWholesale",
                  then({keys::kEnter, keys::kEnter},
                       {keys::kBackspace, keys::kBackspace, kTypeTwo, keys::kUp, keys::kEsc}),
                  3000}),
    [](const auto& info) { return std::string(info.param.name); });

// Every key that leaves the prices leaves, whether the retail price that
// follows from them fits its field or not; a line never keeps a retail price
// that disagrees with its wholesale price and markup: one that fits is worked
// out, one too long puts the prices back as they last agreed.
struct LeavePricesCase {
  const char* name;
  bool too_long;                     // 99999.99 at .01 (the question first), else 20.00 at .25
  std::vector<platform::Key> leave;  // pressed in the markup field
  bool at_description;               // the key leads to the line's description, not the menu
  int exit_key;                      // EXIT_KEY when the screen is left
};

class LeavePricesTest : public EditScreenTest, public ::testing::WithParamInterface<LeavePricesCase> {};

TEST_P(LeavePricesTest, TheKeyLeavesAndThePricesAgree) {
  const LeavePricesCase& c = GetParam();
  describe(1, "Anvil");
  inventory_item(1).WHOLESALE = 1000;
  inventory_item(1).MARKUP = 0.5f;
  inventory_item(1).RETAIL = 1500;
  press(keys::kEnter);  // the wholesale field, holding "   10.00"
  press(keys::kBackspace, 8);
  type(c.too_long ? "99999.99" : "20");
  press(keys::kEnter);  // the markup field, holding ".5"
  press(keys::kBackspace, 2);
  type(c.too_long ? ".01" : ".25");
  if (c.too_long) {
    press(keys::kEnter);  // the too-long question
    press(keys::kEnter);  // answered: the markup field again, holding ".01"
  }
  for (const auto& key : c.leave) press(key);
  if (c.at_description) {
    type("X");  // typed at the end of the description
    press(keys::kEsc);
  }
  EDIT_INVENTORY();

  EXPECT_EQ(keys().keys_left(), 0u);
  EXPECT_EQ(ui::EXIT_KEY, c.exit_key);
  EXPECT_EQ(description(1), c.at_description ? "AnvilX" : "Anvil");
  const INVENTORY_ITEM& item = inventory_item(1);
  EXPECT_EQ(item.WHOLESALE, c.too_long ? 1000 : 2000);
  EXPECT_EQ(item.MARKUP, c.too_long ? 0.5f : 0.25f);
  EXPECT_EQ(item.RETAIL, c.too_long ? 1500 : 2500);
  EXPECT_EQ(item.RETAIL, cents_from_amount(RETAIL_PRICE(item.WHOLESALE, item.MARKUP)));
  // The row shows what is stored.
  EXPECT_EQ(text_at(8, 43, 9), numform_cents(kPictureScreenAmount, item.WHOLESALE));
  EXPECT_EQ(text_at(8, 54, 4), numform(kPictureMarkup, item.MARKUP));
  EXPECT_EQ(text_at(8, 62, 9), numform_cents(kPictureScreenAmount, item.RETAIL));
  // The question, then the sound of the prices put back.
  EXPECT_EQ(invalid_sounds(), c.too_long ? 2 : 0);
}

const std::vector<platform::Key> kUpFromTheWholesale = {keys::kUp, keys::kUp};

INSTANTIATE_TEST_SUITE_P(
    Keys, LeavePricesTest,
    ::testing::Values(
        LeavePricesCase{"EscFits", false, {keys::kEsc}, false, kExitItemEsc},
        LeavePricesCase{"F1Fits", false, {kF1}, false, ui::kExitF1},
        LeavePricesCase{"F10Fits", false, {kF10}, false, ui::kExitF10},
        LeavePricesCase{"UpFromTheWholesaleFits", false, kUpFromTheWholesale, true, kExitItemEsc},
        LeavePricesCase{"EscTooLong", true, {keys::kEsc}, false, kExitItemEsc},
        LeavePricesCase{"F1TooLong", true, {kF1}, false, ui::kExitF1},
        LeavePricesCase{"F10TooLong", true, {kF10}, false, ui::kExitF10},
        LeavePricesCase{"UpFromTheWholesaleTooLong", true, kUpFromTheWholesale, true, kExitItemEsc}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditScreenTest, PricesPutBackOnAFreshLineShowTheTemplateAgain) {
  press(keys::kEnter);
  type("99999.99");
  press(keys::kEnter);
  type(".01");
  press(keys::kEnter);
  press(keys::kEnter);  // answers the question
  press(keys::kEsc);
  EDIT_INVENTORY();
  EXPECT_EQ(inventory_item(1).WHOLESALE, 0);
  EXPECT_EQ(inventory_item(1).MARKUP, 0.0f);
  EXPECT_EQ(inventory_item(1).RETAIL, 0);
  EXPECT_EQ(text_at(8, 40, 31), "  $---------  ----%  $---------");
  EXPECT_EQ(attr_at(8, 43), 7);
}

// A record of a damaged file whose numbers are far too wide for their fields.
class DamagedValuesTest : public EditScreenTest {
 protected:
  void SetUp() override {
    EditScreenTest::SetUp();
    describe(1, "Broken");
    inventory_item(1).WHOLESALE = 2147483647;
    inventory_item(1).MARKUP = 1e30f;
    inventory_item(1).RETAIL = 2147483647;
    inventory_item(1).CATEGORY = 32767;
  }
  // Row 8 from column 40 to the box, as the template and the values cut to
  // their fields leave it.
  static std::string clipped_prices() {
    const std::string amount = numform_cents(kPictureScreenAmount, 2147483647).substr(0, 9);
    return "  $" + amount + "  " + numform(kPictureMarkup, 1e30f).substr(0, 4) + "%  $" + amount + "  32  ";
  }
};

TEST_F(DamagedValuesTest, EveryValueIsDrawnCutToItsField) {
  ASSERT_GT(numform_cents(kPictureScreenAmount, 2147483647).size(), 9u);
  press(keys::kEsc);
  EDIT_INVENTORY();
  EXPECT_EQ(text_at(8, 40, 37), clipped_prices());
}

TEST_F(DamagedValuesTest, PassingThroughTheFieldsChangesNothing) {
  press(keys::kEnter, 2);  // description, wholesale
  press(keys::kEsc);       // at the markup
  EDIT_INVENTORY();
  EXPECT_EQ(inventory_item(1).WHOLESALE, 2147483647);
  EXPECT_EQ(inventory_item(1).MARKUP, 1e30f);
  EXPECT_EQ(inventory_item(1).RETAIL, 2147483647);
  EXPECT_EQ(invalid_sounds(), 0);
  EXPECT_EQ(text_at(8, 40, 37), clipped_prices());
}

TEST_F(DamagedValuesTest, ACategoryOutOfRangeStaysUntilItIsTyped) {
  inventory_item(1).WHOLESALE = 1000;
  inventory_item(1).MARKUP = 0.5f;
  press(keys::kEnter, 4);  // description, wholesale, markup, category
  press(keys::kEsc);       // on line 2
  EDIT_INVENTORY();
  EXPECT_EQ(inventory_item(1).CATEGORY, 32767);
  EXPECT_EQ(inventory_item(1).RETAIL, 1500);
  EXPECT_EQ(invalid_sounds(), 0);
  EXPECT_EQ(text_at(8, 73, 4), "32  ");
}

class FullListTest : public EditScreenTest {
 protected:
  void SetUp() override {
    EditScreenTest::SetUp();
    for (int n = 1; n <= kInventoryCapacity; ++n) describe(n, "L" + std::to_string(n));
  }
};

TEST_F(FullListTest, InsertAsksAndEscCountsAsYes) {
  press(kAltI);
  EXPECT_THROW(EDIT_INVENTORY(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(6, 16, 49), " INSERT LINE: ENTRY 735 WILL BE LOST: OK? (Y/N): ");
  EXPECT_EQ(invalid_sounds(), 1);
}

TEST_F(FullListTest, InsertOnLineOneLosesLine735) {
  press(kAltI);
  press(keys::kEsc);  // the answer
  press(keys::kEsc);  // leaves the screen from the new blank line
  EDIT_INVENTORY();
  EXPECT_EQ(description(1), "");
  EXPECT_EQ(description(2), "L1");
  EXPECT_EQ(description(735), "L734");
  EXPECT_EQ(text_at(9, 6, 6), "2:  L1");
  EXPECT_EQ(text_at(22, 6, 8), "15: L14-");
}

TEST_F(FullListTest, DeleteWithNoKeepsTheLineAndYesRemovesIt) {
  press(keys::kDown);
  press(kAltD);
  type("N");
  press(kAltD);
  EXPECT_THROW(EDIT_INVENTORY(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(6, 22, 35), " DELETE CURRENT LINE ENTRY? (Y/N): ");
  EXPECT_EQ(description(2), "L2");

  reset_inventory();
  for (int n = 1; n <= kInventoryCapacity; ++n) describe(n, "L" + std::to_string(n));
  press(keys::kDown);
  press(kAltD);
  type("Y");
  press(keys::kEsc);
  EDIT_INVENTORY();
  EXPECT_EQ(description(2), "L3");
  EXPECT_EQ(description(734), "L735");
  EXPECT_EQ(description(735), "");
  EXPECT_EQ(text_at(9, 6, 6), "2:  L3");
}

TEST_F(EditScreenTest, DescriptionChangesStayWhenTheScreenIsLeft) {
  describe(1, "Old name");
  press(keys::kBackspace, 4);
  type("item");
  press(keys::function_key(10));
  EDIT_INVENTORY();
  EXPECT_EQ(description(1), "Old item");
  EXPECT_EQ(ui::EXIT_KEY, ui::kExitF10);
}

}  // namespace
}  // namespace zam::inventory::testing

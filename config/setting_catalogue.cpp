/*
 * Holds the table of program settings and the one path by which a setting is changed, looked up or
 * put back to its default. A table row points to a rule made of a text saying what is allowed, a
 * width, a character class, a check and a store, and change_setting runs these in that order
 * before it touches the shared settings. A check may correct the typed copy or refuse it with a
 * reason; a store replaces the plain assignment where other settings have to change too. Resetting
 * sends the default text down the same path, so it can be refused as well. Rows are found by
 * position, so row n-1 must hold setting n.
 */
#include "config/setting_catalogue.hpp"

#include <array>

#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/text.hpp"
#include "ui/editor_keys.hpp"
#include "ui/field_input.hpp"

namespace zam::config {

namespace {

constexpr char kEndOfFileMark = 26;  // ends the text of a settings file that is read

// --- checks: the screens' corrections, and what they refuse

bool one_of(std::string& value, std::span<const std::string_view> values) {
  // Matches without regard to case and leaves the list's spelling in value, so "yes" becomes
  // "YES". The list itself must be in upper case, since the typed text is raised and then compared
  // exactly. On a miss value is left as it was.
  const std::string upper = text::upper_case(value);
  for (const std::string_view allowed : values) {
    if (upper == allowed) {
      value = upper;
      return true;
    }
  }
  return false;
}

// A screen's correction as a rule's check: the value is corrected, never
// refused.
template <void (*Correct)(std::string&)>
bool corrected(int, std::string& value, std::string&) {
  // The typed text has already passed the width and character tests in change_setting, and the
  // corrected text is not tested again. Correct may therefore lengthen it, as blank-filling does,
  // but must itself leave something the setting can hold.
  Correct(value);
  return true;
}

// The rule character or a filler: one of those the graphics choices store.
bool graphics_character(int setting, std::string& value, std::string&) {
  // An empty rule character gets no such repair: it keeps size 0 and is refused by the next test.
  if (value.empty() && setting != LINE_CHAR) value = " ";  // a blank filler, as loading repairs it
  if (value.size() != 1) return false;
  for (const GraphicsChoice& choice : kGraphicsChoices) {
    // Picks the column of the graphics choice that belongs to this setting. A character that is
    // valid as a left filler is thus refused as a right filler unless some choice also has it on
    // the right.
    const char stored = setting == LINE_CHAR     ? choice.rule
                        : setting == LEFT_FILLER ? choice.left
                                                 : choice.right;
    if (value[0] == stored) return true;
  }
  return false;
}

// The setting number is ignored, which lets letterheads call this with 0 to normalise its own
// value first.
bool yes_no(int, std::string& value, std::string&) {
  constexpr std::array<std::string_view, 2> kYesNo = {"YES", "NO"};
  return one_of(value, kYesNo);
}

// Runs yes_no first because the comparison below relies on the exact spelling "NO", whatever case
// was typed. A text that is neither word is refused with an empty reason, so change_setting falls
// back to the rule's own text.
bool letterheads(int, std::string& value, std::string& reason) {
  if (!yes_no(0, value, reason)) return false;
  // Tests the start line stored now, because store_letterheads passes that same text to
  // choose_printed_stationery. From plain paper, where the start line is 0, NO is refused; setting
  // INVOICE_START_LINE to 5 makes the switch to printed stationery by itself.
  if (value == "NO" && !start_line_allowed(SETTING(INVOICE_START_LINE))) {
    reason = "NO needs the first printed line of the stationery: set INVOICE_START_LINE (1 to 15)";
    return false;
  }
  return true;
}

// Zero is tested separately because it is not a line of the stationery but the choice of plain
// paper. store_start_line repeats the same zero test to pick its branch, so the two must stay in
// step.
bool start_line(int, std::string& value, std::string&) {
  return field_number(value) == 0 || start_line_allowed(value);
}

bool address_tab(int, std::string& value, std::string&) {
  // The range is tested before the text is turned into a number, so a refused value is left as
  // typed. What passes is rewritten from the number, and a negative result stands for an empty
  // field.
  if (!address_tab_allowed(value)) return false;
  const int position = field_number(value);
  value = std::to_string(position < 0 ? 1 : position);  // an empty tab counts as 1
  return true;
}

// A secondary rate is refused as the tax editor refuses it: a text that is
// not a plain decimal number would read as another number, or as zero.
bool secondary_rate(int, std::string& value, std::string& reason) {
  // Sets its own reason because the rule's general text would not tell the user what is wrong with
  // a rate such as "5%".
  if (plain_rate_text(value)) return true;
  reason = "not a plain decimal number (.05 is 5 percent)";
  return false;
}

// Lets through just the three one-character texts, which is what allows store_tax_count to read
// value[0] without a length test.
bool tax_count(int, std::string& value, std::string&) {
  constexpr std::array<std::string_view, 3> kCounts = {"0", "1", "2"};
  return one_of(value, kCounts);
}

bool tax_name(int setting, std::string& value, std::string& reason) {
  // Cleaning comes before the empty test, so a text of which nothing is left after cleaning is
  // refused too. It also comes before the comparison with the other tax, which must see the form
  // that will be stored.
  clean_tax_text(value);
  if (value.empty()) {
    reason = "a tax needs a name";
    return false;
  }
  // With two taxes the screen does not let the names be the same.
  const int other = setting == PRIMARY_TAX_NAME ? SECONDARY_TAX_NAME : PRIMARY_TAX_NAME;
  // The other name is trimmed and raised to upper case before comparing, so stored blanks or lower
  // case cannot hide a duplicate. With a count of 0 or 1 equal names are accepted, as this test is
  // made for "2" alone.
  if (SETTING(SALES_TAX_COUNT) == "2" &&
      value == text::upper_case(text::without_trailing_blanks(SETTING(other)))) {
    // The names written here are those of the catalogue rows, so a user can pass them to
    // find_setting_entry. Renaming a row means changing them here too.
    reason = std::string("the two taxes need different names (") +
             (other == PRIMARY_TAX_NAME ? "PRIMARY_TAX_NAME" : "SECONDARY_TAX_NAME") + " is " + value + ")";
    return false;
  }
  return true;
}

// Stores the list's spelling, so "dd/mm/yy" is kept as "DD/MM/YY". A format with other separators
// does not match and is refused.
bool date_format(int, std::string& value, std::string&) {
  return one_of(value, kDateFormats);
}

bool clock_format(int, std::string& value, std::string&) {
  return one_of(value, kClockFormats);
}

// Accepts or refuses without altering the text, so what was typed is what gets stored.
bool page_length(int, std::string& value, std::string&) {
  return page_length_allowed(value);
}

// Accepting the erase word just stores a request; no customer record is touched by changing this
// setting. The same holds for invoice_erase.
bool customer_erase(int, std::string& value, std::string&) {
  constexpr std::array<std::string_view, 2> kValues = {kKeepCustomers, kEraseCustomers};
  return one_of(value, kValues);
}

bool invoice_erase(int, std::string& value, std::string&) {
  constexpr std::array<std::string_view, 2> kValues = {kKeepInvoices, kEraseInvoices};
  return one_of(value, kValues);
}

// The whole device text has to be given: "LPT1" alone does not match "PRINTER LPT1", unlike the
// short forms that printer_type takes.
bool output_device(int, std::string& value, std::string&) {
  return one_of(value, kOutputDevices);
}

// "LPT1: = LASER", or only the kind ("laser", "DOT MATRIX", "none").
bool printer_type(int setting, std::string& value, std::string&) {
  // The port comes from the setting number and not from the typed text, so "LPT2: = LASER" is
  // refused for LPT1_TYPE.
  const int port = setting == LPT1_TYPE ? 1 : 2;
  const std::string upper = text::upper_case(value);
  for (const char key : {'L', 'D', 'N'}) {
    const std::string full = printer_type_value(port, key);
    // The short form is what follows "= " in the full text. In "LPT1: = LASER" the mark is found
    // at 6, so the text from 8 on, "LASER", is compared. This needs printer_type_value to keep "=
    // " in its texts.
    if (upper == full || upper == full.substr(full.find("= ") + 2)) {
      value = full;
      return true;
    }
  }
  return false;
}

// A key's text, never empty: an empty one is read back as the key's placeholder.
bool key_text(int, std::string& value, std::string& reason) {
  // An empty text passes the width and character tests, so it has to be caught here.
  if (!value.empty()) return true;
  reason = "an empty text is read back as the key's placeholder (reset gives it back)";
  return false;
}

bool password(int, std::string& value, std::string&) {
  // With width 0 and the widest character class, nothing else in the rule limits the text. Line
  // breaks, character 26 and blanks at either end are still refused earlier by file_can_carry.
  if (value.empty()) value = "0";  // as loading repairs an empty one
  return true;
}

// --- stores: the changes that go with a value

bool store_letterheads(int, const std::string& value) {
  // A store function does the whole assignment, as change_setting does not write the setting
  // itself when a rule has one. Its result becomes taxes_changed, which is false here because
  // paper choices leave the taxes alone.
  if (value == "YES") {
    choose_plain_paper();
  } else {
    // The start line was found usable by letterheads just before this, so it is handed on as
    // stored.
    choose_printed_stationery(SETTING(INVOICE_START_LINE));
  }
  return false;
}

// Changes the paper choice together with the line number, so that USE_LETTERHEADS and
// INVOICE_START_LINE do not contradict each other.
bool store_start_line(int, const std::string& value) {
  if (field_number(value) == 0) {
    choose_plain_paper();
  } else {
    choose_printed_stationery(value);
  }
  return false;
}

bool store_tax_count(int, const std::string& value) {
  // The count is passed as a character, '0', '1' or '2', and not as a number.
  choose_tax_count(value[0]);
  return false;
}

// Settings 61 and 45-56 are set 1 of the secondary taxes: a change is made as
// the editor makes it, in set 1's column.
bool store_in_first_tax_set(int setting, const std::string& value) {
  // Reads the whole column first and replaces one text in it, so the other rates and the name go
  // back unchanged when the column is stored.
  TaxColumnTexts texts = tax_column_texts(1);
  // Item 0 is the set's name and items 1 to 12 are its rates. SECONDARY_RATE_1 is setting 45, so
  // setting 47 gives 47 - 45 + 1 = 3 and setting 56 gives 12. A rule for a setting outside this
  // group must not use this store, as its index would be wrong.
  const int item = setting == SECONDARY_SET_NAME ? 0 : setting - SECONDARY_RATE_1 + 1;
  texts[static_cast<std::size_t>(item)] = value;
  store_tax_column(1, texts);
  // The one store that reports changed taxes; change_setting hands this on to its caller.
  return true;
}

// --- the rules

constexpr SettingRule kCategoryRule{"any text of at most 11 characters (stored blank-filled to 11)",
                                    kCategoryWidth, ui::kAllowEverything, corrected<fill_category_name>};
// The columns of a rule are the allowed text, the width, the character classes, the check and the
// store. The allowed text is shown as the reason when a check gives none, so it has to agree with
// the other columns. The width limits what is typed; the filling to 25 happens afterwards in the
// check.
constexpr SettingRule kTermRule{
    "any text of at most 25 characters (stored in upper case, blank-filled to 25)", kTermWidth,
    ui::kAllowEverything, corrected<fill_term>};
// Seven digits are needed for 9000000, which also lets 9999999 be typed; the correction brings
// that down to 9000000, just as it raises 2 to 3.
constexpr SettingRule kStartingNumberRule{
    "3 to 9000000 (digits; a lower number becomes 3, a higher one 9000000)", 7, ui::kAllowDigits,
    corrected<correct_starting_number>};
constexpr SettingRule kCopiesRule{"1 to 9 (one digit; 0 becomes 1)", 1, ui::kAllowDigits,
                                  corrected<correct_invoice_copies>};
// The width and the size test in graphics_character count bytes. The line-drawing characters are
// therefore single bytes of the DOS character set, and a multi-byte encoding of the same sign is
// refused as too long.
constexpr SettingRule kLineCharRule{"\xC4, - or = (the rule of the graphics choices)", 1,
                                    ui::kAllowEverything, graphics_character};
// The comma behind a hexadecimal escape also ends it. A hexadecimal digit placed directly after
// one would be taken as part of the escape and change the character.
constexpr SettingRule kLeftFillerRule{
    "\xB1, \xDB, \xF0, :, <, | or one blank (the left filler of the graphics choices)", 1,
    ui::kAllowEverything, graphics_character};
constexpr SettingRule kRightFillerRule{
    "\xB1, \xDB, \xF0, :, >, | or one blank (the right filler of the graphics choices)", 1,
    ui::kAllowEverything, graphics_character};
// Width 0 means no width test; the check's fixed list of words bounds the length instead. The
// other rules built on a word list do the same.
constexpr SettingRule kLetterheadRule{
    "YES (plain paper; INVOICE_START_LINE becomes 0) or NO (printed stationery, stored as \"NO \")", 0,
    ui::kAllowEverything, letterheads, store_letterheads};
constexpr SettingRule kStartLineRule{
    "0 (plain paper) or 1 to 15 (printed stationery; USE_LETTERHEADS becomes NO)", 2, ui::kAllowDigits,
    start_line, store_start_line};
constexpr SettingRule kAddressTabRule{"1 to 45 (1: mailing labels)", 2, ui::kAllowDigits, address_tab};
// Without a check or a store the text is kept as typed once it passes the width and file tests.
// The heading and footer rules work the same way and differ in their widths.
constexpr SettingRule kLastLineRule{"any text of at most 79 characters", 79, ui::kAllowEverything};
constexpr SettingRule kHeadingRule{"any text of at most 78 characters", 78, ui::kAllowEverything};
constexpr SettingRule kFooterRule{"any text of at most 66 characters", 66, ui::kAllowEverything};
constexpr SettingRule kTaxCountRule{
    "0, 1 or 2 (0 and 1 reset the secondary tax settings, 0 the primary rates and name too)", 1,
    ui::kAllowDigits, tax_count, store_tax_count};
// Five characters hold ".0625" but not "0.0625". The character class still admits texts such as
// "1.2.3", which is why secondary_rate looks at the form as well.
constexpr SettingRule kSecondaryRateRule{
    "a rate of at most 5 characters, digits and punctuation (.05 is 5 percent); changes tax set 1 too", 5,
    ui::kAllowDigitsAndPunctuation, secondary_rate, store_in_first_tax_set};
// The null check means nothing is corrected or refused beyond width and file limits, while the
// store still runs.
constexpr SettingRule kSecondarySetNameRule{
    "any text of at most 10 characters; changes tax set 1 too (emptied when its rates add up to zero)", 10,
    ui::kAllowEverything, nullptr, store_in_first_tax_set};
constexpr SettingRule kYesNoRule{"YES or NO", 0, ui::kAllowEverything, yes_no};
// One rule serves both tax names, since tax_name works out from the setting number which name is
// the other one.
constexpr SettingRule kTaxNameRule{
    "a name of at most 11 characters (stored in upper case), not empty, unlike the other tax's with two "
    "taxes",
    11, ui::kAllowEverything, tax_name};
constexpr SettingRule kDateFormatRule{"MM/DD/YY, DD/MM/YY or YY/MM/DD", 0, ui::kAllowEverything, date_format};
constexpr SettingRule kClockFormatRule{"12 or 24", 0, ui::kAllowEverything, clock_format};
constexpr SettingRule kCurrencyRule{"one character (? for no symbol; empty becomes $)", 1,
                                    ui::kAllowEverything, corrected<correct_currency_symbol>};
constexpr SettingRule kFractionRule{". or , (anything else becomes .)", 1, ui::kAllowEverything,
                                    corrected<correct_fraction_symbol>};
constexpr SettingRule kPageLengthRule{"60 to 66", 2, ui::kAllowDigits, page_length};
constexpr SettingRule kCustomerEraseRule{
    "CUSTOMER FILE or KILL CUSTOMERS (asks the main program to erase them)", 0, ui::kAllowEverything,
    customer_erase};
constexpr SettingRule kInvoiceEraseRule{"INVOICE FILE or KILL INVOICES (asks the main program to erase them)",
                                        0, ui::kAllowEverything, invoice_erase};
constexpr SettingRule kOutputDeviceRule{"PRINTER LPT1, PRINTER LPT2 or DISK FILES", 0, ui::kAllowEverything,
                                        output_device};
// Wider than the secondary rate by two characters, and cleaned where the secondary rate is
// refused. It has no store, so a primary rate is written straight to its setting.
constexpr SettingRule kPrimaryRateRule{
    "a rate of at most 7 characters, digits and punctuation (.05 is 5 percent, .0625 6.25)", 7,
    ui::kAllowDigitsAndPunctuation, corrected<clean_tax_text>};
// The two port rules share one check and differ just in the text shown to the user.
constexpr SettingRule kLpt1TypeRule{"LPT1: = DOT MATRIX, LPT1: = LASER or LPT1: = NONE (or the kind alone)",
                                    0, ui::kAllowEverything, printer_type};
constexpr SettingRule kLpt2TypeRule{"LPT2: = DOT MATRIX, LPT2: = LASER or LPT2: = NONE (or the kind alone)",
                                    0, ui::kAllowEverything, printer_type};
constexpr SettingRule kPasswordRule{"any text (empty becomes 0)", 0, ui::kAllowEverything, password};
constexpr SettingRule kKeyTextRule{"any text of 1 to 67 characters", 67, ui::kAllowEverything, key_text};

// The main menu choices that edit the settings, with the key of a printed
// output sub-screen. An entry's last column is its name on the settings printout.
constexpr std::string_view kCategoryNames = "Sales Category Names.... 11";
constexpr std::string_view kNumericSettings = "Program Numeric Settings 10";
constexpr std::string_view kOutputGraphics = "Printed Output Settings. 9 (G)";
constexpr std::string_view kTermsScreen = "Terms & Conditions...... 13";
constexpr std::string_view kOutputLetterhead = "Printed Output Settings. 9 (L)";
constexpr std::string_view kOutputEnvelope = "Printed Output Settings. 9 (E)";
constexpr std::string_view kOutputBottomLine = "Printed Output Settings. 9 (B)";
constexpr std::string_view kPageHeader = "Page Header Information. 8";
constexpr std::string_view kPageFooter = "Page Footer Information. 7";
constexpr std::string_view kSalesTax = "Sales Tax Settings...... 12";
// Kept apart from the plain sales tax screen because these settings are edited as the first set in
// the secondary tax editor, which store_in_first_tax_set mirrors.
constexpr std::string_view kSecondaryTaxEditor = "Sales Tax Settings...... 12 (secondary tax editor, set 1)";
constexpr std::string_view kOutputDoubleWide = "Printed Output Settings. 9 (D)";
constexpr std::string_view kOutputComments = "Printed Output Settings. 9 (C)";
constexpr std::string_view kTimeDate = "Time/Date Formats.. 19";
constexpr std::string_view kOutputFormfeed = "Printed Output Settings. 9 (F)";
constexpr std::string_view kEraseData = "Erase Data Files... 16";
constexpr std::string_view kOutputRedirect = "Printed Output Settings. 9 (P)";
constexpr std::string_view kOutputTelephone = "Printed Output Settings. 9 (T)";
constexpr std::string_view kPrinterSetup = "Printed Output Settings. 9";
constexpr std::string_view kNoScreen = "none (no screen shows or edits it)";
constexpr std::string_view kKeyTexts = "TEXT Assigned To Keys... 14";

// The columns are number, name, default, description, screen, rule and printout label. Position
// decides the lookup: setting n is read from index n - 1, so a row inserted or moved out of order
// gives later settings the wrong rule and default. Related settings are not always neighbours:
// category 12 is setting 57, apart from 1 to 11. A row needs a rule, as change_setting follows the
// pointer without testing it.
constexpr std::array<SettingEntry, kSettingCount> kCatalogue = {{
    {1, "SALE_CATEGORY_1", "Sales Cat 1", "name of sale category 1", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #1 "},
    {2, "SALE_CATEGORY_2", "Sales Cat 2", "name of sale category 2", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #2 "},
    {3, "SALE_CATEGORY_3", "Sales Cat 3", "name of sale category 3", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #3 "},
    {4, "SALE_CATEGORY_4", "Sales Cat 4", "name of sale category 4", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #4 "},
    {5, "SALE_CATEGORY_5", "Sales Cat 5", "name of sale category 5", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #5 "},
    {6, "SALE_CATEGORY_6", "Sales Cat 6", "name of sale category 6", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #6 "},
    {7, "SALE_CATEGORY_7", "Sales Cat 7", "name of sale category 7", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #7 "},
    {8, "SALE_CATEGORY_8", "Sales Cat 8", "name of sale category 8", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #8 "},
    {9, "SALE_CATEGORY_9", "Misc.", "name of sale category 9", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #9 "},
    {10, "SALE_CATEGORY_10", "Discounts", "name of sale category 10", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #10 "},
    {11, "SALE_CATEGORY_11", "LABOR CHRGS", "name of sale category 11", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #11 "},
    {12, "START_CUSTOMER_ID", "3", "starting customer ID number", kNumericSettings, &kStartingNumberRule,
     "STARTING CUSTOMER ID NUMBER "},
    {13, "START_INVOICE_ID", "10000", "starting invoice ID number", kNumericSettings, &kStartingNumberRule,
     "STARTING INVOICE ID NUMBER "},
    {14, "LINE_CHAR", "=", "horizontal line character of printouts", kOutputGraphics, &kLineCharRule,
     "HORIZONTAL LINE CHARACTER "},
    {15, "LEFT_FILLER", " ", "left filler character", kOutputGraphics, &kLeftFillerRule,
     "LEFT FILLER CHARACTER "},
    {16, "RIGHT_FILLER", " ", "right filler character", kOutputGraphics, &kRightFillerRule,
     "RIGHT FILLER CHARACTER "},
    {17, "INVOICE_COPIES", "1", "copies of printed invoices", kNumericSettings, &kCopiesRule,
     "COPIES OF PRINTED INVOICES "},
    {18, "TERMS_1", "PAID - CASH", "terms and conditions #1", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #1 "},
    {19, "TERMS_2", "PAID - CHECK", "terms and conditions #2", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #2 "},
    {20, "TERMS_3", "PAID - CREDIT CARD", "terms and conditions #3", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #3 "},
    {21, "TERMS_4", "PREPAID ORDER", "terms and conditions #4", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #4 "},
    {22, "TERMS_5", "COLLECT ON DELIVERY", "terms and conditions #5", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #5 "},
    {23, "TERMS_6", "NET CASH - 10 DAYS", "terms and conditions #6", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #6 "},
    {24, "TERMS_7", "NET CASH - 15 DAYS", "terms and conditions #7", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #7 "},
    {25, "TERMS_8", "NET CASH - 30 DAYS", "terms and conditions #8", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #8 "},
    {26, "TERMS_9", "DUE ON RECEIPT", "terms and conditions #9", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #9 "},
    {27, "TERMS_10", "SPECIAL PRE-ARRANGEMENT", "terms and conditions #10", kTermsScreen, &kTermRule,
     "TERMS & CONDITIONS #10 "},
    {28, "USE_LETTERHEADS", "YES", "use the package's letterheads", kOutputLetterhead, &kLetterheadRule,
     "USE ZAM II LETTERHEADS (Yes/No)"},
    {29, "INVOICE_START_LINE", "0", "starting line number of a printed invoice", kOutputLetterhead,
     &kStartLineRule, "STARTING LINE# - FOR PRINTED INVOICE "},
    {30, "ADDRESS_TAB", "1", "address tab position for window envelopes", kOutputEnvelope, &kAddressTabRule,
     "ADDRESS TAB POSITION - WINDOW ENVELOPES"},
    {31, "INVOICE_LAST_LINE",
     "Sales Rep.: ____________________            Customer Rep.: ____________________",
     "last line printed on an invoice", kOutputBottomLine, &kLastLineRule, ""},
    {32, "HEADING_LINE_1", "YOUR COMPANY'S NAME & ADDRESS GOES HERE", "page heading line 1", kPageHeader,
     &kHeadingRule, "HEADING LINE #1 "},
    {33, "HEADING_LINE_2", "To Insert Your Own Personal Data", "page heading line 2", kPageHeader,
     &kHeadingRule, "HEADING LINE #2 "},
    {34, "HEADING_LINE_3", "In These Six Lines Of Text,", "page heading line 3", kPageHeader, &kHeadingRule,
     "HEADING LINE #3 "},
    {35, "HEADING_LINE_4", "Use The 'RECONFIGURE' Selection", "page heading line 4", kPageHeader,
     &kHeadingRule, "HEADING LINE #4 "},
    {36, "HEADING_LINE_5", "On The Main Menu. Then, After The Next", "page heading line 5", kPageHeader,
     &kHeadingRule, "HEADING LINE #5 "},
    {37, "HEADING_LINE_6", "Menu Appears, Select 'Page Header Information'.", "page heading line 6",
     kPageHeader, &kHeadingRule, "HEADING LINE #6 "},
    {38, "FOOTER_LINE_1", "WE APPRECIATE YOUR BUSINESS", "page footer line 1", kPageFooter, &kFooterRule,
     "FOOTER LINE #1 "},
    {39, "FOOTER_LINE_2", "To Insert Your Own Personal Data", "page footer line 2", kPageFooter, &kFooterRule,
     "FOOTER LINE #2 "},
    {40, "FOOTER_LINE_3", "In These Six Lines Of Text,", "page footer line 3", kPageFooter, &kFooterRule,
     "FOOTER LINE #3 "},
    {41, "FOOTER_LINE_4", "Use The 'RECONFIGURE' Selection", "page footer line 4", kPageFooter, &kFooterRule,
     "FOOTER LINE #4 "},
    {42, "FOOTER_LINE_5", "On The Main Menu. Then, After The Next", "page footer line 5", kPageFooter,
     &kFooterRule, "FOOTER LINE #5 "},
    {43, "FOOTER_LINE_6", "Menu Appears, Select 'Page Footer Information'.", "page footer line 6",
     kPageFooter, &kFooterRule, "FOOTER LINE #6 "},
    {44, "SALES_TAX_COUNT", "2", "how many sales taxes are in use", kSalesTax, &kTaxCountRule, ""},
    {45, "SECONDARY_RATE_1", ".01", "secondary tax rate on sale category 1 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {46, "SECONDARY_RATE_2", ".01", "secondary tax rate on sale category 2 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {47, "SECONDARY_RATE_3", ".01", "secondary tax rate on sale category 3 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {48, "SECONDARY_RATE_4", ".01", "secondary tax rate on sale category 4 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {49, "SECONDARY_RATE_5", ".01", "secondary tax rate on sale category 5 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {50, "SECONDARY_RATE_6", ".01", "secondary tax rate on sale category 6 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {51, "SECONDARY_RATE_7", ".01", "secondary tax rate on sale category 7 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {52, "SECONDARY_RATE_8", ".01", "secondary tax rate on sale category 8 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {53, "SECONDARY_RATE_9", ".01", "secondary tax rate on sale category 9 (tax set 1)", kSecondaryTaxEditor,
     &kSecondaryRateRule, ""},
    {54, "SECONDARY_RATE_10", ".01", "secondary tax rate on sale category 10 (tax set 1)",
     kSecondaryTaxEditor, &kSecondaryRateRule, ""},
    {55, "SECONDARY_RATE_11", ".00", "secondary tax rate on sale category 11 (tax set 1)",
     kSecondaryTaxEditor, &kSecondaryRateRule, ""},
    {56, "SECONDARY_RATE_12", ".00", "secondary tax rate on sale category 12 (tax set 1)",
     kSecondaryTaxEditor, &kSecondaryRateRule, ""},
    {57, "SALE_CATEGORY_12", "SHIPPING", "name of sale category 12", kCategoryNames, &kCategoryRule,
     "SALE CATEGORY #12 "},
    {58, "DOUBLE_WIDE_HEADINGS", "NO", "double-wide print on page headings", kOutputDoubleWide, &kYesNoRule,
     "USE DOUBLE WIDE PRINT ON PAGE HEADINGS"},
    {59, "CENTER_COMMENTS", "NO", "auto-center the 5 invoice comment lines", kOutputComments, &kYesNoRule,
     "AUTO-CENTER THE 5 INVOICE COMMENT LINES"},
    {60, "SECONDARY_TAX_NAME", "COUNTY TAX", "name of the secondary sales tax", kSalesTax, &kTaxNameRule, ""},
    {61, "SECONDARY_SET_NAME", "<Original>", "name of secondary tax set 1", kSecondaryTaxEditor,
     &kSecondarySetNameRule, ""},
    {62, "DATE_FORMAT", "MM/DD/YY", "date format", kTimeDate, &kDateFormatRule, "DATE FORMAT"},
    {63, "CLOCK_FORMAT", "12", "clock: 12 or 24 hours", kTimeDate, &kClockFormatRule, "12 OR 24 HOUR CLOCK"},
    {64, "CURRENCY_SYMBOL", "$", "currency symbol", kNumericSettings, &kCurrencyRule, "CURRENCY SYMBOL"},
    {65, "FRACTION_SYMBOL", ".", "decimal separator", kNumericSettings, &kFractionRule, "FRACTION SYMBOL"},
    {66, "SIMULATED_FORMFEED", "NO", "use a simulated form feed", kOutputFormfeed, &kYesNoRule,
     "FORMFEEDS (Use A Simulated FormFeed?)"},
    {67, "PAGE_LENGTH", "66", "length of a printed page in lines", kOutputFormfeed, &kPageLengthRule,
     "LENGTH OF PRINTED PAGE IN LINESPACES"},
    {68, "CUSTOMER_ERASE", "CUSTOMER FILE", "erase request for the customer records", kEraseData,
     &kCustomerEraseRule, ""},
    {69, "INVOICE_ERASE", "INVOICE FILE", "erase request for the invoice records", kEraseData,
     &kInvoiceEraseRule, ""},
    {70, "OUTPUT_DEVICE", "PRINTER LPT1", "where printed output is sent", kOutputRedirect, &kOutputDeviceRule,
     "PRINTED OUTPUT WILL BE SENT TO"},
    {71, "PRIMARY_TAX_NAME", "STATE TAX", "name of the primary sales tax", kSalesTax, &kTaxNameRule, ""},
    {72, "PRIMARY_RATE_1", ".06", "primary sales tax rate on sale category 1", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #1"},
    {73, "PRIMARY_RATE_2", ".06", "primary sales tax rate on sale category 2", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #2"},
    {74, "PRIMARY_RATE_3", ".06", "primary sales tax rate on sale category 3", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #3"},
    {75, "PRIMARY_RATE_4", ".06", "primary sales tax rate on sale category 4", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #4"},
    {76, "PRIMARY_RATE_5", ".06", "primary sales tax rate on sale category 5", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #5"},
    {77, "PRIMARY_RATE_6", ".06", "primary sales tax rate on sale category 6", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #6"},
    {78, "PRIMARY_RATE_7", ".06", "primary sales tax rate on sale category 7", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #7"},
    {79, "PRIMARY_RATE_8", ".06", "primary sales tax rate on sale category 8", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #8"},
    {80, "PRIMARY_RATE_9", ".06", "primary sales tax rate on sale category 9", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #9"},
    {81, "PRIMARY_RATE_10", ".06", "primary sales tax rate on sale category 10", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #10"},
    {82, "PRIMARY_RATE_11", ".06", "primary sales tax rate on sale category 11", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #11"},
    {83, "PRIMARY_RATE_12", "0", "primary sales tax rate on sale category 12", kSalesTax, &kPrimaryRateRule,
     "PRIMARY SALES TAX % ON SALE CATEGORY #12"},
    {84, "PRIMARY_RATE_ON_SECONDARY", "0", "primary sales tax rate charged on the secondary tax", kSalesTax,
     &kPrimaryRateRule, "PRIMARY SALES TAX % ON SECONDARY TAX"},
    {85, "PRINT_TELEPHONE", "YES", "print the customer's telephone number on invoices", kOutputTelephone,
     &kYesNoRule, "PRINT CUSTOMER's TELEPHONE ON INVOICES"},
    {86, "LPT1_TYPE", "LPT1: = DOT MATRIX", "printer type on LPT1", kPrinterSetup, &kLpt1TypeRule, ""},
    {87, "LPT2_TYPE", "LPT2: = NONE", "printer type on LPT2", kPrinterSetup, &kLpt2TypeRule, ""},
    {88, "DYN_PASSWORD", "KQX Gatecode", "a password text kept for the main program", kNoScreen,
     &kPasswordRule, ""},
    {89, "ALT_KEY_TEXT_1", "ALT+1 - No Text Assigned", "text assigned to ALT+1", kKeyTexts, &kKeyTextRule,
     ""},
    {90, "ALT_KEY_TEXT_2", "ALT+2 - No Text Assigned", "text assigned to ALT+2", kKeyTexts, &kKeyTextRule,
     ""},
    {91, "ALT_KEY_TEXT_3", "ALT+3 - No Text Assigned", "text assigned to ALT+3", kKeyTexts, &kKeyTextRule,
     ""},
    {92, "ALT_KEY_TEXT_4", "ALT+4 - No Text Assigned", "text assigned to ALT+4", kKeyTexts, &kKeyTextRule,
     ""},
    {93, "ALT_KEY_TEXT_5", "ALT+5 - No Text Assigned", "text assigned to ALT+5", kKeyTexts, &kKeyTextRule,
     ""},
    {94, "ALT_KEY_TEXT_6", "ALT+6 - No Text Assigned", "text assigned to ALT+6", kKeyTexts, &kKeyTextRule,
     ""},
    {95, "ALT_KEY_TEXT_7", "ALT+7 - No Text Assigned", "text assigned to ALT+7", kKeyTexts, &kKeyTextRule,
     ""},
    {96, "ALT_KEY_TEXT_8", "ALT+8 - No Text Assigned", "text assigned to ALT+8", kKeyTexts, &kKeyTextRule,
     ""},
    {97, "ALT_KEY_TEXT_9", "ALT+9 - No Text Assigned", "text assigned to ALT+9", kKeyTexts, &kKeyTextRule,
     ""},
    {98, "ALT_KEY_TEXT_0", "ALT+0 - No Text Assigned", "text assigned to ALT+0", kKeyTexts, &kKeyTextRule,
     ""},
    {99, "ALT_FKEY_TEXT_1", "ALT+F1 - No Text Assigned", "text assigned to ALT+F1", kKeyTexts, &kKeyTextRule,
     ""},
    {100, "ALT_FKEY_TEXT_2", "ALT+F2 - No Text Assigned", "text assigned to ALT+F2", kKeyTexts, &kKeyTextRule,
     ""},
    {101, "ALT_FKEY_TEXT_3", "ALT+F3 - No Text Assigned", "text assigned to ALT+F3", kKeyTexts, &kKeyTextRule,
     ""},
    {102, "ALT_FKEY_TEXT_4", "ALT+F4 - No Text Assigned", "text assigned to ALT+F4", kKeyTexts, &kKeyTextRule,
     ""},
    {103, "ALT_FKEY_TEXT_5", "ALT+F5 - No Text Assigned", "text assigned to ALT+F5", kKeyTexts, &kKeyTextRule,
     ""},
    {104, "ALT_FKEY_TEXT_6", "ALT+F6 - No Text Assigned", "text assigned to ALT+F6", kKeyTexts, &kKeyTextRule,
     ""},
    {105, "ALT_FKEY_TEXT_7", "ALT+F7 - No Text Assigned", "text assigned to ALT+F7", kKeyTexts, &kKeyTextRule,
     ""},
    {106, "ALT_FKEY_TEXT_8", "ALT+F8 - No Text Assigned", "text assigned to ALT+F8", kKeyTexts, &kKeyTextRule,
     ""},
    {107, "ALT_FKEY_TEXT_9", "ALT+F9 - No Text Assigned", "text assigned to ALT+F9", kKeyTexts, &kKeyTextRule,
     ""},
    {108, "ALT_FKEY_TEXT_10", "ALT+F10 - No Text Assigned", "text assigned to ALT+F10", kKeyTexts,
     &kKeyTextRule, ""},
}};

// Marks the two settings for which a single blank is a real value.
bool is_filler(int n) {
  return n == LEFT_FILLER || n == RIGHT_FILLER;
}

// An empty value passes, as there is no character to refuse; whether empty is acceptable is left
// to the rule's check.
bool characters_fit(const SettingRule& rule, std::string_view value) {
  for (const char c : value) {
    if (!ui::editor::allowed_character(rule.classes, c)) return false;
  }
  return true;
}

}  // namespace

// The view refers to a table that lives as long as the program, so callers may keep it.
std::span<const SettingEntry> setting_catalogue() {
  return kCatalogue;
}

// Takes a name in either case or a number in plain decimal form: "62" and "date_format" find the
// same row, while "062" finds none. The result is null when nothing matches; otherwise it points
// into the table and stays valid.
const SettingEntry* find_setting_entry(std::string_view name_or_number) {
  for (const SettingEntry& entry : kCatalogue) {
    if (text::equals_ignoring_case(entry.name, name_or_number) ||
        std::to_string(entry.number) == name_or_number)
      return &entry;
  }
  return nullptr;
}

std::string_view printout_label(int n) {
  // An empty result is ambiguous: it is given for a number out of range and also for rows without
  // a label, such as SALES_TAX_COUNT.
  if (n < 1 || n > kSettingCount) return {};
  return kCatalogue[static_cast<std::size_t>(n - 1)].printout_label;
}

// Tests the typed text before a rule corrects it. Blanks that a correction adds, as in a category
// name filled to 11, are therefore not refused, while the same blanks typed by the user are.
bool file_can_carry(std::string_view text, std::string& reason) {
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    reason = "a value cannot hold a line break";
    return false;
  }
  if (text.find(kEndOfFileMark) != std::string_view::npos) {
    reason = "a value cannot hold character 26 (\x1A), which ends a settings file";
    return false;
  }
  // The empty test must come first, because front and back may not be called on an empty text.
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
    reason = "blanks at the start or end of a value are lost when the settings are read";
    return false;
  }
  return true;
}

SettingChange change_setting(int n, std::string_view value) {
  SettingChange change;
  // Returns the default result with no reason, so a caller that wants to tell the user about a
  // wrong number has to check it beforehand.
  if (n < 1 || n > kSettingCount) return change;
  const SettingRule& rule = *kCatalogue[static_cast<std::size_t>(n - 1)].rule;
  const bool one_blank_filler = is_filler(n) && value == " ";  // the one blank loading gives back
  // Without the exception the single blank would be refused for its blank at the end, and neither
  // filler could be set back to its default.
  if (!one_blank_filler && !file_can_carry(value, change.reason)) return change;
  // The check works on this copy, so a refused value leaves the stored setting as it was.
  std::string typed(value);
  // Comes before the check, so a text that is too long is refused and not cut. "ABCDEFGHIJKL" has
  // 12 characters and fails for a category name, with "at most 11 characters" as the reason.
  if (rule.width > 0 && typed.size() > static_cast<std::size_t>(rule.width)) {
    change.reason =
        "at most " + std::to_string(rule.width) + (rule.width == 1 ? " character" : " characters");
    return change;
  }
  // The character test runs first and stops the evaluation on failure, so a check sees just
  // characters of its rule's class. The check may rewrite typed, and it is the rewritten text that
  // is stored below.
  if (!characters_fit(rule, typed) || (rule.check != nullptr && !rule.check(n, typed, change.reason))) {
    // A more precise reason from the check is kept; the rule's general text fills in when there is
    // none.
    if (change.reason.empty()) change.reason = rule.allowed;
    return change;
  }
  change.stored = true;
  // Either the store or the plain assignment runs, not both. A new rule with a store must
  // therefore see to it that the setting itself is written as well.
  if (rule.store != nullptr) {
    change.taxes_changed = rule.store(n, typed);
  } else {
    SETTING(n) = typed;
  }
  return change;
}

// The default goes through change_setting so that linked settings follow: resetting
// INVOICE_START_LINE to 0 also chooses plain paper. It can fail like a typed value, for example
// when PRIMARY_TAX_NAME would go back to "STATE TAX" while two taxes are in use and the other
// already has that name.
SettingChange reset_setting(int n) {
  if (n < 1 || n > kSettingCount) return {};
  const std::string_view value = kCatalogue[static_cast<std::size_t>(n - 1)].default_value;
  SettingChange change = change_setting(n, value);
  // Puts the default back exactly as the table spells it, since the check may have changed its
  // form. Setting 9 is first stored as "Misc." filled to 11 characters and then written again as
  // the 5 characters of the table. After a refusal the old value stays.
  if (change.stored) SETTING(n) = std::string(value);
  return change;
}

}  // namespace zam::config

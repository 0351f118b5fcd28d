// Writes the inputs of the codec benchmark (scripts/bench-codec) into a
// folder, the same bytes on every run and every machine:
//
//   records.dat  business records of 256 bytes: upper-case names and
//                addresses padded with blanks, little-endian binary amounts
//                and counts, a few very popular customers and items
//   text.dat     prose in lines of at most 72 characters ended by CR LF:
//                sentences of made-up words whose use follows Zipf's law
//   random.dat   bytes from a fixed-seed generator (incompressible)
//   zeros.dat    zero bytes
//   mix100.dat   text.dat's prose and random.dat's bytes by turns, 100 KB
//                each (the dictionary fills, freezes and is reset by turns)
//   mix300.dat   the same by turns of 300 KB
//   near.dat     records of 128 bytes that differ only in a counter
//                (long strings: very compressible)
//
//   bench_gen_bench_data DIR [MIB]    (MIB: size of each file, 16 by default)
//
// The generator is our own (splitmix64) and every choice is made from its raw
// output, so no library's distribution code can change the bytes.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMiB = 1u << 20;
constexpr std::size_t kDefaultMiB = 16;
constexpr std::size_t kMaxMiB = 1024;
constexpr std::size_t kNearRecordSize = 128;
constexpr std::size_t kRecordSize = 256;
constexpr std::uint64_t kRecordSeed = 0x5A414D32'44415441ull;  // fixed: the file never changes
constexpr std::uint64_t kRandomSeed = 0x5A414D32'52414E44ull;
constexpr std::uint64_t kTextSeed = 0x5A414D32'54455854ull;
constexpr unsigned kWords = 5000;
constexpr std::size_t kLineWidth = 72;

constexpr unsigned kCustomers = 3000;
constexpr unsigned kPopularCustomers = 6;  // ...that get this share of the records:
constexpr unsigned kPopularCustomerPercent = 45;
constexpr unsigned kItems = 800;
constexpr unsigned kPopularItems = 10;  // ...that fill this share of the lines:
constexpr unsigned kPopularItemPercent = 55;
constexpr unsigned kLinesPerRecord = 4;

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. bound-1; the tiny modulo bias does not matter for test data.
  unsigned below(unsigned bound) { return static_cast<unsigned>(next() % bound); }
  bool percent(unsigned p) { return below(100) < p; }

 private:
  std::uint64_t state_;
};

constexpr std::string_view kFirstNames[] = {"JOHN",    "MARY",     "ROBERT",   "PATRICIA", "JAMES",
                                            "LINDA",   "MICHAEL",  "BARBARA",  "WILLIAM",  "ELIZABETH",
                                            "DAVID",   "JENNIFER", "RICHARD",  "SUSAN",    "JOSEPH",
                                            "DOROTHY", "THOMAS",   "MARGARET", "CHARLES",  "HELEN"};
constexpr std::string_view kLastNames[] = {"SMITH", "JOHNSON", "WILLIAMS", "BROWN",    "JONES",  "MILLER",
                                           "DAVIS", "GARCIA",  "WILSON",   "ANDERSON", "TAYLOR", "THOMAS",
                                           "MOORE", "MARTIN",  "JACKSON",  "THOMPSON", "WHITE",  "HARRIS",
                                           "CLARK", "LEWIS",   "ROBINSON", "WALKER",   "YOUNG",  "ALLEN",
                                           "KING",  "WRIGHT",  "SCOTT",    "HILL"};
constexpr std::string_view kCompanyWords[] = {"HARDWARE", "SUPPLY",   "AUTO PARTS", "FLORIST",
                                              "GARAGE",   "DELI",     "PLUMBING",   "ELECTRIC",
                                              "BAKERY",   "PHARMACY", "LUMBER",     "TRUCKING"};
constexpr std::string_view kCompanyEnds[] = {"INC", "CO", "& SONS", "LTD", "CORP", ""};
constexpr std::string_view kStreets[] = {"MAIN",       "OAK",   "ELM",   "MAPLE",  "PARK",
                                         "WASHINGTON", "LAKE",  "HILL",  "CHURCH", "MARKET",
                                         "STATION",    "RIVER", "CEDAR", "PINE",   "MILL"};
constexpr std::string_view kStreetKinds[] = {"STREET", "AVENUE", "ROAD", "LANE", "DRIVE", "BLVD"};
constexpr std::string_view kCities[] = {"SPRINGFIELD", "RIVERSIDE", "FRANKLIN", "GREENVILLE", "BRISTOL",
                                        "CLINTON",     "FAIRVIEW",  "SALEM",    "MADISON",    "GEORGETOWN"};
constexpr std::string_view kStates[] = {"OH", "PA", "NY", "IL", "TX", "CA", "MI", "IN"};
constexpr std::string_view kItemWords[] = {"BOLT",  "NUT",   "WASHER", "HINGE",  "BRACKET",
                                           "PIPE",  "VALVE", "FUSE",   "SWITCH", "CABLE",
                                           "PAINT", "BRUSH", "GLOVES", "TAPE",   "FILTER"};
constexpr std::string_view kItemSizes[] = {"1/4 IN", "1/2 IN", "3/4 IN", "1 IN",
                                           "SMALL",  "MEDIUM", "LARGE",  ""};

template <std::size_t N>
std::string_view pick(SplitMix64& g, const std::string_view (&list)[N]) {
  return list[g.below(static_cast<unsigned>(N))];
}

struct Customer {
  std::uint32_t number;
  std::string name;
  std::string street;
  std::string city;
  std::string state;
  std::string zip;
  std::string phone;
  std::int32_t credit_limit;  // cents
};

struct Item {
  std::string code;
  std::string description;
  std::uint32_t price;  // cents
};

std::string digits(SplitMix64& g, unsigned count) {
  std::string s;
  for (unsigned i = 0; i < count; ++i) s += static_cast<char>('0' + g.below(10));
  return s;
}

std::vector<Customer> make_customers(SplitMix64& g) {
  std::vector<Customer> list;
  for (unsigned i = 0; i < kCustomers; ++i) {
    Customer c;
    c.number = 10001 + i;
    if (g.percent(40)) {
      c.name = std::string(pick(g, kLastNames)) + " " + std::string(pick(g, kCompanyWords));
      const std::string_view end = pick(g, kCompanyEnds);
      if (!end.empty()) c.name += " " + std::string(end);
    } else {
      c.name = std::string(pick(g, kLastNames)) + ", " + std::string(pick(g, kFirstNames));
    }
    c.street = std::to_string(1 + g.below(9999)) + " " + std::string(pick(g, kStreets)) + " " +
               std::string(pick(g, kStreetKinds));
    c.city = pick(g, kCities);
    c.state = pick(g, kStates);
    c.zip = digits(g, 5);
    c.phone = "(" + digits(g, 3) + ") " + digits(g, 3) + "-" + digits(g, 4);
    c.credit_limit = static_cast<std::int32_t>(100000 * (1 + g.below(50)));
    list.push_back(std::move(c));
  }
  return list;
}

std::vector<Item> make_items(SplitMix64& g) {
  std::vector<Item> list;
  for (unsigned i = 0; i < kItems; ++i) {
    Item item;
    item.code = std::string(1, static_cast<char>('A' + g.below(26))) +
                std::string(1, static_cast<char>('A' + g.below(26))) + "-" + digits(g, 4);
    item.description = std::string(pick(g, kItemWords));
    const std::string_view size = pick(g, kItemSizes);
    if (!size.empty()) item.description += " " + std::string(size);
    item.price = 25 + g.below(50000);
    list.push_back(std::move(item));
  }
  return list;
}

// Text fields are blank-padded (and cut) to their width.
void put_text(std::uint8_t* record, std::size_t at, std::size_t width, std::string_view text) {
  for (std::size_t i = 0; i < width; ++i)
    record[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

void put_u16(std::uint8_t* record, std::size_t at, std::uint32_t value) {
  record[at] = static_cast<std::uint8_t>(value);
  record[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32(std::uint8_t* record, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    record[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Layout of one 256-byte invoice record (offsets in bytes):
//   0 kind u16, 2 invoice number u32, 6 customer number u32, 10 date u32 (yyyymmdd),
//   14 name 30, 44 street 30, 74 city 20, 94 state 2, 96 zip 10, 106 phone 14,
//   120 four lines of 28: item code 8, description 12, quantity u16, unit price u32, amount u16 (dollars),
//   232 line count u16, 234 subtotal u32, 238 tax u32, 242 total u32, 246 credit limit u32, 250 blanks 6.
void make_record(SplitMix64& g, const std::vector<Customer>& customers, const std::vector<Item>& items,
                 std::uint32_t invoice, std::uint8_t* record) {
  const unsigned who = g.percent(kPopularCustomerPercent) ? g.below(kPopularCustomers) : g.below(kCustomers);
  const Customer& c = customers[who];
  put_u16(record, 0, g.percent(90) ? 1 : 2);
  put_u32(record, 2, invoice);
  put_u32(record, 6, c.number);
  const std::uint32_t day = (invoice - 100001) / 40;  // about forty invoices a day, 28-day months
  put_u32(record, 10, (1989 + day / 336) * 10000u + (1 + day / 28 % 12) * 100u + 1 + day % 28);
  put_text(record, 14, 30, c.name);
  put_text(record, 44, 30, c.street);
  put_text(record, 74, 20, c.city);
  put_text(record, 94, 2, c.state);
  put_text(record, 96, 10, c.zip);
  put_text(record, 106, 14, c.phone);
  const unsigned lines = 1 + g.below(kLinesPerRecord);
  std::uint32_t subtotal = 0;
  for (unsigned line = 0; line < kLinesPerRecord; ++line) {
    const std::size_t at = 120 + 28 * line;
    if (line >= lines) {
      put_text(record, at, 28, "");
      continue;
    }
    const Item& item = items[g.percent(kPopularItemPercent) ? g.below(kPopularItems) : g.below(kItems)];
    const std::uint32_t quantity = g.percent(60) ? 1 + g.below(4) : 1 + g.below(200);
    const std::uint32_t amount = quantity * item.price;
    put_text(record, at, 8, item.code);
    put_text(record, at + 8, 12, item.description);
    put_u16(record, at + 20, quantity);
    put_u32(record, at + 22, item.price);
    put_u16(record, at + 26, amount / 100 > 65535 ? 65535 : amount / 100);
    subtotal += amount;
  }
  const std::uint32_t tax = subtotal * 6 / 100;
  put_u16(record, 232, lines);
  put_u32(record, 234, subtotal);
  put_u32(record, 238, tax);
  put_u32(record, 242, subtotal + tax);
  put_u32(record, 246, static_cast<std::uint32_t>(c.credit_limit));
  put_text(record, 250, 6, "");
}

// Words of one to four syllables; word r (from 0) is used in proportion to
// 1 / (r + 1), as words of a language are.
std::vector<std::string> make_words(SplitMix64& g) {
  constexpr std::string_view kOnsets[] = {"b", "c", "d", "f",  "g",  "h",  "l",  "m",  "n",  "p",  "r", "s",
                                          "t", "v", "w", "st", "tr", "ch", "th", "sh", "pl", "gr", ""};
  constexpr std::string_view kVowels[] = {"a", "e", "i", "o", "u", "ea", "ou", "ai", "y"};
  constexpr std::string_view kCodas[] = {"", "", "n", "r", "s", "t", "nd", "ng", "ll", "rt", "ck", "m"};
  std::vector<std::string> words;
  for (unsigned i = 0; i < kWords; ++i) {
    std::string word;
    const unsigned syllables = 1 + g.below(i < 100 ? 2 : 4);
    for (unsigned s = 0; s < syllables; ++s) {
      word += pick(g, kOnsets);
      word += pick(g, kVowels);
      word += pick(g, kCodas);
    }
    words.push_back(std::move(word));
  }
  return words;
}

void make_text(SplitMix64& g, std::vector<std::uint8_t>& bytes) {
  const std::vector<std::string> words = make_words(g);
  std::vector<std::uint64_t> cumulative;
  std::uint64_t total = 0;
  for (unsigned r = 0; r < kWords; ++r) cumulative.push_back(total += 1000000u / (r + 1));
  std::size_t at = 0;
  std::string line;
  const auto put_line = [&](const std::string& text) {
    for (const char c : text + "\r\n") {
      if (at < bytes.size()) bytes[at++] = static_cast<std::uint8_t>(c);
    }
  };
  while (at < bytes.size()) {
    // A paragraph of three to eight sentences, then a blank line.
    const unsigned sentences = 3 + g.below(6);
    for (unsigned s = 0; s < sentences; ++s) {
      const unsigned length = 5 + g.below(16);
      for (unsigned w = 0; w < length; ++w) {
        const std::uint64_t x = g.next() % total;
        std::string word = words[static_cast<std::size_t>(
            std::upper_bound(cumulative.begin(), cumulative.end(), x) - cumulative.begin())];
        if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        if (w + 1 == length) {
          word += g.percent(85) ? "." : "?";
        } else if (g.percent(8)) {
          word += ",";
        }
        if (!line.empty() && line.size() + 1 + word.size() > kLineWidth) {
          put_line(line);
          line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
      }
    }
    put_line(line);
    line.clear();
    put_line("");
  }
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "gen_bench_data: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "gen_bench_data: %s: write failed\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: bench_gen_bench_data DIR [MIB]\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  std::size_t mib = kDefaultMiB;
  if (argc == 3) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || value == 0 || value > kMaxMiB) {
      std::fprintf(stderr, "gen_bench_data: size must be 1 to %zu MiB\n", kMaxMiB);
      return 2;
    }
    mib = value;
  }
  const std::size_t size = mib * kMiB;

  std::vector<std::uint8_t> bytes(size);
  SplitMix64 g(kRecordSeed);
  const std::vector<Customer> customers = make_customers(g);
  const std::vector<Item> items = make_items(g);
  for (std::size_t at = 0; at < size; at += kRecordSize) {
    make_record(g, customers, items, static_cast<std::uint32_t>(100001 + at / kRecordSize),
                bytes.data() + at);
  }
  if (!write_file(dir + "/records.dat", bytes)) return 1;

  SplitMix64 prose(kTextSeed);
  make_text(prose, bytes);
  if (!write_file(dir + "/text.dat", bytes)) return 1;
  const std::vector<std::uint8_t> text = bytes;

  SplitMix64 noise(kRandomSeed);
  for (std::size_t at = 0; at < size; at += 8) {
    const std::uint64_t v = noise.next();
    for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  if (!write_file(dir + "/random.dat", bytes)) return 1;

  // The mixes: random.dat's bytes where the turn is random, text.dat's
  // where it is text.
  std::vector<std::uint8_t> mix(size);
  for (const std::size_t turn : {std::size_t{100000}, std::size_t{300000}}) {
    for (std::size_t at = 0; at < size; ++at) mix[at] = (at / turn) % 2 == 0 ? bytes[at] : text[at];
    if (!write_file(dir + "/mix" + std::to_string(turn / 1000) + ".dat", mix)) return 1;
  }

  std::string record = "10042   SMITH HARDWARE";
  record.resize(40, ' ');
  record += "123 MAIN STREET";
  record.resize(80, ' ');
  record.resize(kNearRecordSize - 2, ' ');
  record += "\r\n";
  for (std::size_t at = 0; at < size; at += kNearRecordSize) {
    // A counter that steps every seven records, in columns 81 to 86.
    std::size_t counter = at / kNearRecordSize / 7;
    for (std::size_t digit = 86; digit-- > 80; counter /= 10)
      record[digit] = static_cast<char>('0' + counter % 10);
    for (std::size_t i = 0; i < kNearRecordSize && at + i < size; ++i)
      mix[at + i] = static_cast<std::uint8_t>(record[i]);
  }
  if (!write_file(dir + "/near.dat", mix)) return 1;

  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  if (!write_file(dir + "/zeros.dat", bytes)) return 1;
  return 0;
}

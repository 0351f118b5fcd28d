#include "codec/lzw_frozen_parse.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace zam::codec::detail {
namespace {

// A parse looks at `cancel` this often (in codes), so a cancelled chunk
// costs little more.
constexpr std::size_t kCancelCheckCodes = 256;
constexpr std::size_t kCancelCheckSteps = 4096;
// Lanes shorter than this gain less than their overlap and joins cost.
constexpr std::size_t kLeastLane = 8 * kLaneOverlap;

// A parse in progress: `w` is the code of the string matched so far, which
// ends just before `p`; its codes go to `out`.
struct Parse {
  const std::uint8_t* p;
  unsigned w;
  std::uint16_t* out;
};

enum class ScanEnd {
  kStopped,     // a string would start at or past the stop: `p` is its first byte
  kUnfinished,  // the string runs to the end of the buffer: it starts at p - length(w)
  kCancelled,
};

void mark(std::uint64_t* marks, std::size_t offset) {
  marks[offset >> 6] |= std::uint64_t{1} << (offset & 63);
}

// The parse one step at a time, with the dictionary's own lookups: string
// starts before `mark_end` are marked (bit k: the byte at mark_base + k).
ScanEnd scan(const DictionaryTables& dictionary, Parse& parse, const std::uint8_t* stop,
             const std::uint8_t* end, std::uint64_t* marks, const std::uint8_t* mark_base,
             const std::uint8_t* mark_end, const std::atomic<bool>& cancel) {
  const std::uint8_t* p = parse.p;
  unsigned w = parse.w;
  std::uint16_t* out = parse.out;
  ScanEnd result = ScanEnd::kStopped;
  for (;;) {
    if (w < 256) {
      if (p == end) {
        result = ScanEnd::kUnfinished;
        break;
      }
      const unsigned child = dictionary.child(w, *p);
      if (child == 0) goto string_done;
      w = child;
      ++p;
    }
    for (;;) {
      if (p == end) {
        result = ScanEnd::kUnfinished;
        goto done;
      }
      std::size_t slot = 0;
      const unsigned code = dictionary.find(w, *p, slot);
      if (code == 0) break;
      w = code;
      ++p;
    }
  string_done:
    *out++ = static_cast<std::uint16_t>(w);
    if (p >= stop) break;
    if (p < mark_end) mark(marks, static_cast<std::size_t>(p - mark_base));
    if ((reinterpret_cast<std::uintptr_t>(out) / sizeof *out) % kCancelCheckCodes == 0 &&
        cancel.load(std::memory_order_relaxed)) {
      result = ScanEnd::kCancelled;
      break;
    }
    w = *p++;
  }
done:
  parse = Parse{p, w, out};
  return result;
}

// Starts a parse at the string that begins at `at`.
Parse begin_at(const std::uint8_t* at, std::uint16_t* out) {
  return Parse{at + 1, *at, out};
}

// The start of the string a parse ended on (see ScanEnd).
const std::uint8_t* string_after(const Parse& parse, ScanEnd end, const std::uint16_t* lengths) {
  return end == ScanEnd::kUnfinished ? parse.p - lengths[parse.w] : parse.p;
}

void parse_alone(FrozenChunk& job, const std::atomic<bool>& cancel) {
  const std::uint8_t* const window = job.window;
  const std::uint8_t* const begin = window + job.begin;
  const std::uint8_t* const stop = window + (job.stop < job.window_end ? job.stop : job.window_end);
  const std::uint8_t* const head_end = window + job.head_end;
  if (head_end > begin) mark(job.head, 0);
  Parse parse = begin_at(begin, job.codes);
  const ScanEnd end =
      scan(job.tables, parse, stop, window + job.window_end, job.head, begin, head_end, cancel);
  job.count = static_cast<std::size_t>(parse.out - job.codes);
  job.end = static_cast<std::size_t>(string_after(parse, end, job.tables.lengths) - window);
}

// The dictionary's own lookup, for the pairs the table does not hold.
[[gnu::noinline]] unsigned look_up(const DictionaryTables& dictionary, unsigned prefix, unsigned byte) {
  std::size_t slot = 0;
  return prefix < 256 ? dictionary.child(prefix, byte) : dictionary.find(prefix, byte, slot);
}

// One lane's step: the string goes on while the table holds it and the
// next byte, else its code is written and the byte starts the next one.
[[gnu::always_inline]] inline void step(const std::uint64_t* buckets, const DictionaryTables& dictionary,
                                        const std::uint8_t* at, unsigned& w, std::uint16_t*& out) {
  const unsigned c = *at;
  const std::uint64_t bucket = buckets[FrozenTable::bucket_of(w, c)];
  unsigned code = FrozenTable::pick(bucket, c);
  // 1 when the string ends here, by arithmetic: a comparison would become
  // a branch, which the processor keeps missing where strings end at random.
  unsigned ended = (code - 1) >> 31;
  if ((ended & FrozenTable::unsure(bucket)) != 0) [[unlikely]] {
    code = look_up(dictionary, w, c);
    ended = (code - 1) >> 31;
  }
  *out = static_cast<std::uint16_t>(w);
  out += ended;
  w = ended != 0 ? c : code;
}

// Lanes stepped by turns over `steps` bytes each. The lanes are spelled
// out one by one, so that their state stays in registers.
template <unsigned Lanes>
void step_lanes(const FrozenTable& table, const DictionaryTables& dictionary, Parse (&lanes)[Lanes],
                std::size_t steps);

template <>
[[gnu::noinline]] void step_lanes<4>(const FrozenTable& table, const DictionaryTables& dictionary,
                                     Parse (&lanes)[4], std::size_t steps) {
  const std::uint64_t* const buckets = table.buckets();
  const std::uint8_t* p = lanes[0].p;
  const std::ptrdiff_t d1 = lanes[1].p - p;
  const std::ptrdiff_t d2 = lanes[2].p - p;
  const std::ptrdiff_t d3 = lanes[3].p - p;
  unsigned w0 = lanes[0].w, w1 = lanes[1].w, w2 = lanes[2].w, w3 = lanes[3].w;
  std::uint16_t *o0 = lanes[0].out, *o1 = lanes[1].out, *o2 = lanes[2].out, *o3 = lanes[3].out;
  const std::uint8_t* const last = p + steps;
  for (; p != last; ++p) {
    step(buckets, dictionary, p, w0, o0);
    step(buckets, dictionary, p + d1, w1, o1);
    step(buckets, dictionary, p + d2, w2, o2);
    step(buckets, dictionary, p + d3, w3, o3);
  }
  lanes[0] = Parse{p, w0, o0};
  lanes[1] = Parse{p + d1, w1, o1};
  lanes[2] = Parse{p + d2, w2, o2};
  lanes[3] = Parse{p + d3, w3, o3};
}

// Where the parse of lane `before` (its codes [from, count) from position
// `at`, the string after them at `end`) meets the parse of the lane that
// starts at `next`: the index of its first code there and that lane's, or
// false. Lane `before` ends past next + kLaneOverlap, so its string starts
// from `next` on are at most kLaneOverlap and its end.
bool meet(const std::uint16_t* lengths, const std::uint16_t* before, std::size_t from, std::size_t count,
          const std::uint8_t* end, const std::uint8_t* next, const std::uint16_t* after,
          std::size_t after_count, std::size_t& before_meet, std::size_t& after_meet) {
  // The string starts of lane `before` from `next` on, in order: collected
  // back from its end.
  const std::uint8_t* starts[kLaneOverlap + 1];
  std::size_t indexes[kLaneOverlap + 1];
  std::size_t n = 0;
  const std::uint8_t* pos = end;
  std::size_t k = count;
  starts[n] = pos;
  indexes[n++] = k;
  while (k > from && n <= kLaneOverlap) {
    pos -= lengths[before[--k]];
    if (pos < next) break;
    starts[n] = pos;
    indexes[n++] = k;
  }
  // Both in order, from the lowest.
  const std::uint8_t* at = next;
  std::size_t j = 0;
  while (n > 0) {
    const std::uint8_t* const target = starts[n - 1];
    while (at < target && j < after_count) at += lengths[after[j++]];
    if (at == target) {
      before_meet = indexes[n - 1];
      after_meet = j;
      return true;
    }
    if (j == after_count && at < target) return false;
    --n;  // `at` is past it: try lane `before`'s next start
  }
  return false;
}

// The chunk in lanes; false when it is too short for them (the caller then
// parses it alone). Lane i parses from starts[i] to the first string that
// starts at or past stops[i] = starts[i + 1] + kLaneOverlap, its codes
// parked at region[i]; the lanes are placed so that all step as far.
template <unsigned Lanes>
bool parse_in_lanes(FrozenChunk& job, const FrozenTable& table, const std::atomic<bool>& cancel) {
  const DictionaryTables& dictionary = job.tables;
  const std::uint16_t* const lengths = dictionary.lengths;
  const std::uint8_t* const window = job.window;
  const std::uint8_t* const end = window + job.window_end;
  const std::uint8_t* const begin = window + job.begin;
  const std::uint8_t* const stop = window + (job.stop < job.window_end ? job.stop : job.window_end);
  const std::uint8_t* const head_end = window + job.head_end;
  if (stop <= begin) return false;
  const auto span = static_cast<std::size_t>(stop - begin);
  if (span / Lanes < kLeastLane || job.capacity < span + kFrozenCodesRoom) return false;
  if (head_end > begin + kLeastLane) return false;  // the head is lane 0's
  const std::size_t lane_bytes = (span + kLaneOverlap) / Lanes;

  const std::uint8_t* starts[Lanes];
  const std::uint8_t* stops[Lanes];
  std::uint16_t* region[Lanes];
  Parse lanes[Lanes];
  ScanEnd ends[Lanes];
  for (unsigned i = 0; i < Lanes; ++i) {
    starts[i] = i == 0 ? begin : begin + i * lane_bytes - kLaneOverlap;
    stops[i] = i + 1 < Lanes ? begin + (i + 1) * lane_bytes : stop;
    region[i] = job.codes + i * (lane_bytes + kLaneOverlap + 1);
    lanes[i] = begin_at(starts[i], region[i]);
  }

  // The lanes by turns as far as the nearest stop, then each to its own.
  std::size_t steps = static_cast<std::size_t>(-1);
  for (unsigned i = 0; i < Lanes; ++i) {
    const auto room = static_cast<std::size_t>(stops[i] - lanes[i].p);
    if (room < steps) steps = room;
  }
  while (steps > 0) {
    const std::size_t now = steps < kCancelCheckSteps ? steps : kCancelCheckSteps;
    step_lanes(table, dictionary, lanes, now);
    steps -= now;
    if (cancel.load(std::memory_order_relaxed)) return true;
  }
  for (unsigned i = 0; i < Lanes; ++i) {
    ends[i] = scan(dictionary, lanes[i], stops[i], end, nullptr, nullptr, nullptr, cancel);
    if (ends[i] == ScanEnd::kCancelled) return true;
  }

  // The chunk's head: lane 0's string starts.
  if (head_end > begin) {
    const std::uint8_t* pos = begin;
    for (const std::uint16_t* code = region[0]; pos < head_end && code < lanes[0].out;
         pos += lengths[*code++])
      mark(job.head, static_cast<std::size_t>(pos - begin));
  }

  // The join: each lane's codes up to where the next lane's parse meets
  // it, then that lane's from there. Codes move down to follow on.
  std::uint16_t* write = job.codes;
  std::size_t from = 0;  // the first code of lane i that the parse keeps
  job.in_lanes = true;
  job.lanes_met = true;
  for (unsigned i = 0;; ++i) {
    const std::uint8_t* const lane_end = string_after(lanes[i], ends[i], lengths);
    const auto count = static_cast<std::size_t>(lanes[i].out - region[i]);
    std::size_t keep = count;
    std::size_t next_from = 0;
    const bool met =
        i + 1 < Lanes && meet(lengths, region[i], from, count, lane_end, starts[i + 1], region[i + 1],
                              static_cast<std::size_t>(lanes[i + 1].out - region[i + 1]), keep, next_from);
    std::memmove(write, region[i] + from, (keep - from) * sizeof *write);
    write += keep - from;
    if (i + 1 == Lanes || (!met && ends[i] == ScanEnd::kUnfinished)) {
      job.count = static_cast<std::size_t>(write - job.codes);
      job.end = static_cast<std::size_t>(lane_end - window);
      return true;
    }
    if (!met) {
      // Not within the overlap: lane i goes on alone, a string at a time,
      // until it reaches a string start of the next lane (as long as the
      // codes it adds stay clear of that lane's), else to the chunk's stop.
      const std::uint16_t* const next_codes = region[i + 1];
      const auto next_count = static_cast<std::size_t>(lanes[i + 1].out - next_codes);
      const std::uint8_t* at = starts[i + 1];
      std::size_t j = 0;
      Parse rest = begin_at(lane_end, write);
      const std::uint8_t* string_start = lane_end;
      for (;;) {
        while (at < string_start && j < next_count) at += lengths[next_codes[j++]];
        if (at == string_start) break;  // met
        if (j == next_count || rest.out >= next_codes + j) {
          job.lanes_met = false;
          const ScanEnd last = scan(dictionary, rest, stop, end, nullptr, nullptr, nullptr, cancel);
          job.count = static_cast<std::size_t>(rest.out - job.codes);
          job.end = static_cast<std::size_t>(string_after(rest, last, lengths) - window);
          return true;
        }
        const ScanEnd one = scan(dictionary, rest, string_start + 1, end, nullptr, nullptr, nullptr, cancel);
        if (one != ScanEnd::kStopped) {
          job.lanes_met = false;
          job.count = static_cast<std::size_t>(rest.out - job.codes);
          job.end = static_cast<std::size_t>(string_after(rest, one, lengths) - window);
          return true;
        }
        string_start = rest.p;
        rest = begin_at(string_start, rest.out);
      }
      write = rest.out;
      next_from = j;
    }
    from = next_from;
  }
}

}  // namespace

bool FrozenTable::allocate() {
  if (!buckets_) buckets_.reset(new (std::nothrow) std::uint64_t[std::size_t{1} << kBucketBits]);
  return ok();
}

void FrozenTable::build(const Dictionary& dictionary) {
  std::uint64_t* const buckets = buckets_.get();
  std::fill_n(buckets, std::size_t{1} << kBucketBits, std::uint64_t{kEmpty} << 32 | kEmpty);
  dictionary.for_each_full([buckets](unsigned prefix, unsigned byte, unsigned code) {
    std::uint64_t& bucket = buckets[bucket_of(prefix, byte)];
    const std::uint64_t slot = std::uint64_t{byte} << 16 | code;
    if (static_cast<std::uint32_t>(bucket) == kEmpty) {
      bucket = (bucket & ~std::uint64_t{0xFFFFFFFFu}) | slot;
    } else if ((bucket >> 32) == kEmpty) {
      bucket = (bucket & 0xFFFFFFFFu) | slot << 32;
    } else {
      bucket |= kOverflowed;
    }
  });
}

void parse_frozen(FrozenChunk& job, const FrozenTable* table, const std::atomic<bool>& cancel) {
  job.in_lanes = false;
  job.lanes_met = false;
  job.count = 0;  // what a cancelled parse leaves
  job.end = job.begin;
  const std::size_t head_bytes = job.head_end > job.begin ? job.head_end - job.begin : 0;
  if (head_bytes > 0) std::memset(job.head, 0, (head_bytes / 64 + 1) * sizeof *job.head);
  if (table != nullptr && parse_in_lanes<kFrozenLanes>(job, *table, cancel)) return;
  if (head_bytes > 0) std::memset(job.head, 0, (head_bytes / 64 + 1) * sizeof *job.head);
  parse_alone(job, cancel);
}

}  // namespace zam::codec::detail

#include "codec/lzw_frozen_compress.hpp"

#include <chrono>
#include <cstring>
#include <new>

namespace zam::codec::detail {
namespace {

// How far a parse runs into the next chunk to meet that chunk's own parse;
// they meet within a few dozen bytes on every kind of data measured.
constexpr std::size_t kOverlap = 2 * 1024;
// The chunks of one round at most (the buffer holds kLzwRoundChunks of the
// default size).
constexpr unsigned kMaxParts = 2 * kLzwRoundChunks;
constexpr unsigned kFrozenWidth = kLzwMaxWidth;

std::size_t head_words(std::size_t overlap) {
  return overlap / 64 + 1;
}

// After rounds on one thread found lanes no faster than one parse at a
// time, the loop alone codes this much before lanes are tried again.
constexpr std::uint64_t kAloneRetry = 4u << 20;
// Chunks shorter than this are not timed (too short for lanes, or for the
// clock).
constexpr std::size_t kLeastTimedChunk = 16 * 1024;
// A round that ends sooner than this many chunks from its start costs more
// than it saves (measured on text and random bytes alternating every 100 KB
// and every 300 KB).
constexpr std::size_t kPayingChunks = 8;
// The sequential stretch after such a round: 1 << kFirstBackOff chunks,
// doubled for each such round in a row, up to kMostBackOffs times.
constexpr unsigned kFirstBackOff = 5;
constexpr unsigned kMostBackOffs = 8;

bool marked(const FrozenChunk& chunk, std::size_t pos) {
  if (pos < chunk.begin || pos >= chunk.head_end) return false;
  const std::size_t offset = pos - chunk.begin;
  return ((chunk.head[offset >> 6] >> (offset & 63)) & 1u) != 0;
}

}  // namespace

void ParseChoice::record(bool in_lanes, std::uint64_t ns, std::size_t bytes) {
  const double per_byte = static_cast<double>(ns) / static_cast<double>(bytes);
  double& pace = in_lanes ? lanes_ : alone_;
  pace = pace == 0 ? per_byte : 0.75 * pace + 0.25 * per_byte;
}

bool ParseChoice::next() {
  if (lanes_ == 0) return true;
  if (alone_ == 0) return false;
  const bool lanes = prefers_lanes();
  if (++since_other_ < kTryOtherEvery) return lanes;
  since_other_ = 0;
  return !lanes;
}

// A parse records one code for each string that starts before its stop, so
// a chunk's codes are at most its size and the overlap (on one thread, the
// window), and the room its lanes park their codes in.
FrozenCompressor::FrozenCompressor(unsigned threads, std::size_t chunk, std::size_t window, LzwStats* stats)
    : threads_(thread_count(threads)),
      chunk_(chunk == 0 ? kLzwChunkSize : chunk),
      overlap_(chunk_ / 2 < kOverlap ? (chunk_ / 2 == 0 ? 1 : chunk_ / 2) : kOverlap),
      capacity_((threads_ == 1 ? window : chunk_ + overlap_) + kFrozenCodesRoom),
      stats_(stats) {}

FrozenCompressor::~FrozenCompressor() = default;

bool FrozenCompressor::prepare() {
  if (chunks_) return true;
  // On one thread a round is worth it only in lanes, and one chunk at a
  // time is all the join needs.
  const bool alone = threads_ == 1;
  if (!table_.allocate() && alone) return false;
  if (!alone) {
    team_ = start_team(threads_);
    if (!team_) return false;
    // Far enough ahead for the helpers to keep the join busy (a parse takes
    // a few times as long as its join), near enough that a round that ends
    // early has spent little.
    ahead_ = 2 * (team_->size() - 1);
    // A lone helper would take each chunk as soon as the join may need it,
    // and the join would wait on every one: the two threads take turns
    // instead, the helper the odd chunks and the join the even ones.
    helper_stride_ = team_->size() == 2 ? 2 : 1;
  }
  const unsigned parts = alone ? 1 : kMaxParts;
  codes_.reset(new (std::nothrow) std::uint16_t[parts * capacity_]);
  heads_.reset(new (std::nothrow) std::uint64_t[parts * head_words(overlap_)]);
  chunks_.reset(new (std::nothrow) FrozenChunk[parts]);
  if (chunks_ && codes_ && heads_) return true;
  chunks_.reset();  // no half-prepared state: the next call tries again
  team_.reset();
  return false;
}

void FrozenCompressor::work(void* context, unsigned part) {
  auto& self = *static_cast<FrozenCompressor*>(context);
  if (part == 0) {
    try {
      self.join();
    } catch (...) {
      // A writer that throws: the helpers stop before the exception leaves
      // the round (the team waits for them).
      self.stop();
      throw;
    }
  } else {
    while (self.parse_one()) {
    }
  }
}

bool FrozenCompressor::parse_one() {
  const unsigned part = next_part_.fetch_add(helper_stride_, std::memory_order_relaxed);
  if (part >= parts_) return false;
  for (;;) {
    if (stopped_.load(std::memory_order_acquire)) return false;
    const unsigned joined = joined_.load(std::memory_order_acquire);
    if (part <= joined + (ramp_ && joined < ahead_ ? joined + 1 : ahead_)) break;
    joined_.wait(joined, std::memory_order_acquire);
  }
  unsigned expected = kChunkFree;
  if (chunks_[part].state.compare_exchange_strong(expected, kChunkTaken, std::memory_order_acq_rel))
    parse_chunk(part);
  return true;
}

void FrozenCompressor::parse_chunk(unsigned part) {
  FrozenChunk& chunk = chunks_[part];
  chunk.lanes_asked = table_.ok() && lanes_pay_.load(std::memory_order_relaxed);
  const auto started = std::chrono::steady_clock::now();
  parse_frozen(chunk, chunk.lanes_asked ? &table_ : nullptr, stopped_);
  chunk.parse_ns = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
          .count());
  chunk.state.store(kChunkParsed, std::memory_order_release);
  chunk.state.notify_all();
}

void FrozenCompressor::await_chunk(unsigned k) {
  FrozenChunk& chunk = chunks_[k];
  unsigned state = kChunkFree;
  if (chunk.state.compare_exchange_strong(state, kChunkTaken, std::memory_order_acq_rel)) {
    parse_chunk(k);
    return;
  }
  while (state != kChunkParsed) {
    chunk.state.wait(state, std::memory_order_acquire);
    state = chunk.state.load(std::memory_order_acquire);
  }
}

void FrozenCompressor::stop() {
  stopped_.store(true, std::memory_order_release);
  joined_.fetch_add(1, std::memory_order_release);
  joined_.notify_all();
}

int FrozenCompressor::round(const Dictionary& dictionary, const std::uint8_t* window,
                            std::uint64_t window_offset, std::size_t start, std::size_t window_end,
                            CodeWriter& codes, RatioState& ratio, std::size_t& resume, bool& cleared) {
  resume = start;
  cleared = false;
  if (!prepare()) {
    enabled_ = false;  // the sequential loop goes on alone
    return kLzwOk;
  }
  if (table_.ok() && !table_built_) {
    table_.build(dictionary);
    table_built_ = true;
    table_cold_ = true;
  }

  const DictionaryTables tables = dictionary.tables();
  // The chunks: from `start` to the next multiple of the chunk size, then
  // whole chunks, the last cut at the end of the buffer.
  std::size_t begins[kMaxParts];
  unsigned parts = 0;
  begins[parts++] = start;
  std::size_t round_end = window_end;
  if (team_) {
    std::size_t at = second_chunk(window_offset, start);
    for (; parts < kMaxParts && at < window_end; at += chunk_) begins[parts++] = at;
    if (at < window_end) round_end = at;
  }
  for (unsigned k = 0; k < parts; ++k) {
    FrozenChunk& job = chunks_[k];
    job.tables = tables;
    job.window = window;
    job.window_end = window_end;
    job.begin = begins[k];
    job.stop = k + 1 < parts ? begins[k + 1] + overlap_ : round_end;
    job.head_end = k == 0 ? begins[k] : begins[k] + overlap_;
    job.codes = codes_.get() + k * capacity_;
    job.capacity = capacity_;
    job.head = heads_.get() + k * head_words(overlap_);
    job.state.store(kChunkFree, std::memory_order_relaxed);
  }
  codes_out_ = &codes;
  parts_ = parts;
  next_part_.store(1, std::memory_order_relaxed);  // the first chunk is the join's own
  joined_.store(0, std::memory_order_relaxed);
  stopped_.store(false, std::memory_order_relaxed);
  status_ = kLzwOk;
  ratio_ = ratio;
  resume_ = start;
  cleared_ = false;
  missed_ = false;
  joins_ = 0;
  if (team_) {
    team_->run(team_->size(), &FrozenCompressor::work, this);
  } else {
    join();
  }

  if (status_ != kLzwOk) return status_;
  // A round pays for itself only over a long stretch: it wakes the helpers,
  // and the loop runs slower for a while after it (about 2 ms a round,
  // measured on text between random bytes). One that a reset or a failed
  // join ends sooner is followed by a sequential stretch, longer for each
  // such round in a row.
  // On one thread there are no helpers to wake, and its rounds are short.
  const std::size_t covered = resume_ - start;
  if (!team_) {
    // Without lanes a round on one thread only adds the join's work: the
    // loop goes on alone for a while, then lanes are tried again.
    if (!choice_.prefers_lanes()) {
      sequential_until_ = window_offset + resume_ + kAloneRetry;
      lanes_pay_.store(true, std::memory_order_relaxed);
    }
  } else if ((cleared_ || missed_) && covered < kPayingChunks * chunk_) {
    const unsigned doublings = kFirstBackOff + (failures_ < kMostBackOffs ? failures_ : kMostBackOffs);
    sequential_until_ = window_offset + resume_ + (std::uint64_t{chunk_} << doublings);
    ++failures_;
    ramp_ = true;
  } else if (covered >= kPayingChunks * chunk_) {
    failures_ = 0;
    ramp_ = cleared_;
  }  // else a short round cut by the buffer's end: it tells nothing
  if (stats_ != nullptr) {
    ++stats_->rounds;
    stats_->round_bytes += resume_ - start;
  }
  ratio = ratio_;
  resume = resume_;
  cleared = cleared_;
  return kLzwOk;
}

void FrozenCompressor::join() {
  // The codes in order, from each chunk's parse to the first string start it
  // shares with the next one's, with the reset test as the loop makes it
  // after every code. A chunk is walked once it is parsed, and the next one's
  // parse is awaited when the walk reaches it.
  CodeWriter& codes = *codes_out_;
  const std::uint16_t* const lengths = chunks_[0].tables.lengths;
  std::uint32_t in = ratio_.in_since_reset;
  std::uint32_t checkpoint = ratio_.checkpoint;
  std::uint32_t best = ratio_.best_ratio;
  std::size_t pos = resume_;
  std::size_t i = 0;
  unsigned k = 0;
  bool cleared = false;
  for (;;) {
    await_chunk(k);
    const FrozenChunk& chunk = chunks_[k];
    if (table_.ok()) {
      const std::size_t bytes = chunk.end - chunk.begin;
      // The first parse with a new table finds it out of the cache: not a
      // fair timing.
      if (chunk.lanes_asked == chunk.in_lanes && bytes >= kLeastTimedChunk &&
          !(table_cold_ && chunk.in_lanes))
        choice_.record(chunk.in_lanes, chunk.parse_ns, bytes);
      if (chunk.in_lanes) table_cold_ = false;
      lanes_pay_.store(choice_.next(), std::memory_order_relaxed);
    }
    if (stats_ != nullptr && chunk.in_lanes) {
      ++stats_->lane_chunks;
      if (!chunk.lanes_met) ++stats_->lane_misses;
    }
    const FrozenChunk* const next = k + 1 < parts_ ? &chunks_[k + 1] : nullptr;
    bool next_parsed = false;
    bool joined = false;
    while (i < chunk.count) {
      const unsigned code = chunk.codes[i++];
      int status = codes.emit(code, kFrozenWidth);
      if (status == kLzwOk) {
        const unsigned length = lengths[code];
        pos += length;
        in += length;
        if (in > checkpoint) {
          const std::uint32_t r = (codes.bytes_since_restart() * 100u) / in;
          if (r <= best) {
            best = r;
          } else {
            status = codes.emit(kLzwClearCode, kFrozenWidth);
            codes.restart_count();
            in = 0;
            best = kLzwStartRatio;
            cleared = true;
          }
          checkpoint = in + kLzwRatioInterval;
        }
      }
      if (status != kLzwOk) {
        status_ = status;
        stop();
        return;
      }
      if (cleared) break;
      if (next != nullptr && pos >= next->begin && !next_parsed) {
        await_chunk(k + 1);  // only now is its parse needed
        next_parsed = true;
      }
      if (next_parsed && marked(*next, pos)) {
        // Go on with the next chunk's codes from its string that starts here.
        std::size_t at = next->begin;
        std::size_t j = 0;
        while (at < pos) at += lengths[next->codes[j++]];
        i = j;
        ++k;
        ++joins_;
        joined_.store(k, std::memory_order_release);
        joined_.notify_all();
        joined = true;
        break;
      }
    }
    if (joined) continue;
    if (!cleared && next != nullptr) {
      missed_ = true;
      if (stats_ != nullptr) ++stats_->missed_joins;
    }
    break;
  }
  stop();
  ratio_ = RatioState{in, checkpoint, best};
  resume_ = pos;
  cleared_ = cleared;
}

}  // namespace zam::codec::detail

// How long the inventory list takes to sort, load and save when it is full
// (735 records, 32,340 bytes). Prints the mean and the best time of each.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "inventory/inventory_file.hpp"
#include "inventory/inventory_list.hpp"
#include "inventory/inventory_sort.hpp"
#include "platform/host/host_config.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using zam::inventory::InventoryList;

// Fills records 1 to kInventoryCapacity from the caller's generator. Each record draws its length,
// letters, prices and category in a fixed order, so the same seed gives the same list.
void fill_full_list(std::mt19937& random) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
  for (int n = 1; n <= zam::inventory::kInventoryCapacity; ++n) {
    std::string text;
    // 5 to 29 characters: a draw of 52 gives 5 + 52 % 25 = 7.
    const int length = 5 + static_cast<int>(random() % 25);
    for (int i = 0; i < length; ++i) text.push_back(letters[random() % letters.size()]);
    if (text[0] == ' ') text[0] = 'X';
    auto& item = zam::inventory::inventory_item(n);
    zam::inventory::set_item_description_text(item, text);
    item.WHOLESALE = static_cast<std::int32_t>(random() % 9999999);
    item.MARKUP = static_cast<float>(random() % 1000) / 100.0f;
    item.RETAIL = item.WHOLESALE;
    item.CATEGORY = static_cast<std::int16_t>(random() % 11);
  }
}

struct Figures {
  double mean_us = 0;
  double best_us = 0;
};

// Runs prepare before each round, outside the timed span, so resetting state costs nothing in the
// figures. rounds must be at least 1, because the mean divides by the count and the minimum is
// dereferenced.
template <typename Prepare, typename Work>
Figures measure(int rounds, Prepare prepare, Work work) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    prepare();
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  Figures f;
  // mean_us holds the sum until the division: times of 300, 500 and 400 give a mean of 400 and a
  // best of 300.
  for (double t : times) f.mean_us += t;
  f.mean_us /= static_cast<double>(times.size());
  f.best_us = *std::min_element(times.begin(), times.end());
  return f;
}

void report(const char* what, const Figures& f) {
  std::printf("%-36s mean %9.1f us   best %9.1f us   (target under 1000 us)\n", what, f.mean_us, f.best_us);
}

}  // namespace

int main() {
  // A writable array, because mkdtemp replaces the X's in place.
  char name[] = "/tmp/inventory-bench-XXXXXX";
  if (::mkdtemp(name) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path dir = name;
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  zam::platform::set_host_config(zam::platform::parse_host_config("SOUND = OFF\n", dir.string()));

  constexpr int kRounds = 200;
  std::mt19937 random(20240615);
  fill_full_list(random);
  const InventoryList full = zam::inventory::inventory_list();

  // The unsorted copy goes back before each round; otherwise every round after the first would
  // sort a sorted list.
  const Figures sort = measure(
      kRounds, [&] { zam::inventory::inventory_list() = full; }, [] { zam::inventory::SORT_INVENTORY(); });
  // Must follow the measurement above, whose last round leaves the list sorted.
  const Figures sorted_again = measure(
      kRounds, [] {}, [] { zam::inventory::SORT_INVENTORY(); });

  int failures = 0;
  // Saving starts from the random order again, not from what the sorts left.
  zam::inventory::inventory_list() = full;
  const Figures save = measure(
      kRounds, [] {}, [&] { failures += zam::inventory::SAVE_INVENTORY() != 0; });
  // Needs the saves first: it reads back what they wrote.
  const Figures load = measure(
      kRounds, [] {}, [&] { failures += zam::inventory::LOAD_INVENTORY() != 0; });

  std::printf("inventory list of %d records (%d bytes), %d rounds each\n", zam::inventory::kInventoryCapacity,
              zam::inventory::kInventoryBytes, kRounds);
  report("SORT_INVENTORY, random order", sort);
  report("SORT_INVENTORY, already sorted", sorted_again);
  report("SAVE_INVENTORY (write, sync, rename)", save);
  report("LOAD_INVENTORY", load);
  if (failures != 0) std::printf("%d load or save calls failed\n", failures);

  // Step out of the scratch directory before deleting it.
  std::filesystem::current_path(old_dir);
  // With an error code, a failed removal neither throws nor changes the exit status.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return failures == 0 ? 0 : 1;
}

/*
 * Keeps one shared state object, handed out by reference and reset by assignment.
 */
#include "inventory/zamtwo_state.hpp"

namespace zam::inventory {

namespace {

ZamtwoState state;

}  // namespace

ZamtwoState& zamtwo() {
  return state;
}

void reset_zamtwo() {
  state = ZamtwoState{};
}

}  // namespace zam::inventory

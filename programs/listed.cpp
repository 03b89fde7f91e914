// SPDX-License-Identifier: ISC
// Each program's drop set, as its entry point passes it, against its row of programs/list,
// which everything else that lists the programs reads: the build fails where the two differ.
#include <array>
#include <cstddef>

#include "filter/drop_sets.hpp"
#include "listed_programs.hpp"

namespace {

template <std::size_t N, std::size_t M>
constexpr bool as_listed(const filter::drop_set<N>& drop, const std::array<int, M>& listed) {
    if (N != M) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (drop[i] != listed[i]) return false;
    }
    return true;
}

#define AS_LISTED(name, ...)                                                   \
    static_assert(as_listed(filter::name##_drop, std::array{__VA_ARGS__}), \
                  "filter::" #name "_drop is not the drop set that programs/list gives " #name);
LISTED_PROGRAMS(AS_LISTED)

}  // namespace

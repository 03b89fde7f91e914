// SPDX-License-Identifier: ISC
// The copy loop over text in memory, with a handle that takes every write: the work the
// programs do on the bytes, without the system calls around it.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "filter/drop_sets.hpp"
#include "filter/run.hpp"
#include "listed_programs.hpp"
#include "textout/stream.hpp"

namespace {

struct memory_input {
    const std::string* text;
    std::size_t at = 0;

    long read(unsigned char* to, std::size_t n) {
        const std::size_t k = text->size() - at < n ? text->size() - at : n;
        text->copy(reinterpret_cast<char*>(to), k, at);
        at += k;
        return static_cast<long>(k);
    }
};

struct counting_output {
    std::size_t* written;

    long write(const unsigned char* from, std::size_t n) {
        benchmark::DoNotOptimize(from);
        *written += n;
        return static_cast<long>(n);
    }
    bool is_char_device() const { return false; }
};

// Lines of 0 to 79 characters, half ending in CR LF, with a bare CR and a SUB now and then.
std::string text_of(std::size_t size) {
    std::string text;
    for (unsigned i = 0; text.size() < size; ++i) {
        text.append((i * 37) % 80, static_cast<char>('a' + i % 26));
        text += i % 100 == 99 ? "\032\n" : i % 25 == 24 ? "\r" : i % 2 ? "\r\n" : "\n";
    }
    return text;
}

template <auto drop>
void copy_loop(benchmark::State& state) {
    const std::string text = text_of(static_cast<std::size_t>(state.range(0)));
    std::size_t written = 0;
    for (auto _ : state) {
        memory_input in{&text};
        textout::stream<counting_output> out{{&written}};
        benchmark::DoNotOptimize(filter::copy<drop>(in, out));
        benchmark::DoNotOptimize(out.flush());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

#define COPY_LOOP(name, ...) BENCHMARK(copy_loop<filter::name##_drop>)->Name(#name)->Arg(1 << 20);
LISTED_PROGRAMS(COPY_LOOP)

}  // namespace

BENCHMARK_MAIN();

// The runner compiles and evaluates an expression on every LET line, so once its buffers have
// grown that must not touch the heap. This file replaces the global operator new of the test
// program with one that forwards to malloc (as the default does) and counts the calls made
// while a test asks it to. Sanitizer builds keep their own allocator and skip the count.
#include "runner/script/parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HALCREST_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define HALCREST_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef HALCREST_COUNT_ALLOCATIONS
#define HALCREST_COUNT_ALLOCATIONS 1
#endif

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
}  // namespace

#if HALCREST_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    for (;;) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace runner {
namespace {

class Allocations {
public:
    Allocations() {
        allocations = 0;
        counting = true;
    }
    ~Allocations() { counting = false; }
    long count() const { return allocations; }
};

TEST(ParserAllocations, ALetLineAllocatesNothingOnceWarm) {
#if !HALCREST_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under a sanitizer";
#endif
    TParser parser;
    parser.SetVariable("COUNT", 3);
    parser.SetVariable("NUMREMOTEFILES", 12);
    const std::vector<std::string> lines = {"COUNT+1", "(COUNT+1)*(NUMREMOTEFILES-1)/2",
                                            "MAX(COUNT,10)-MIN(1,RND(5))", "COUNT*2DIV3+1E3^2",
                                            "-SQRT(ABS(COUNT-NUMREMOTEFILES))", "12345"};
    for (const std::string& line : lines) {  // warm up the buffers
        parser.SetExpression(line);
        parser.SetVariable("COUNT", parser.Value());
    }
    parser.SetVariable("COUNT", 3);
    double sum = 0;
    {
        Allocations counted;
        for (int round = 0; round < 100; ++round) {
            for (const std::string& line : lines) {
                parser.SetExpression(line);
                sum += parser.Value();
                parser.SetVariable("COUNT", 3);
                sum += parser.GetVariable("count");
            }
        }
        EXPECT_EQ(counted.count(), 0);
    }
    EXPECT_NE(sum, 0);
}

}  // namespace
}  // namespace runner

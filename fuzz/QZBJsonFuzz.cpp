// libFuzzer target: any bytes at all, walked as a binary JSON document with every iterator, reader, search and
// copy. A read outside the input (sanitizers) or a broken property (tokenizer and walk disagree, a walk that
// does not finish, writer output that does not read clean) is a finding.
#include "QZBJsonExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = QZBJsonTest::exercise(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "property broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

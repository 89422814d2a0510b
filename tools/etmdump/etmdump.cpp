// etmdump: prints an event-trace file as text, one record per line.
#include "QZEtmDecoder.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <trace file>\n", argv[0]);
        return 2;
    }
    auto trace = QZEtmDecoder::decodeFile(argv[1]);
    if (!trace) {
        std::fprintf(stderr, "%s: %s\n", argv[1], trace.error().c_str());
        return 1;
    }
    std::printf("catalogue version %lld\n", trace->version);
    for (const QZEtmDecodedRecord& record : trace->records)
        std::printf("%s\n", QZEtmDecoder::format(record).c_str());
    return 0;
}

// Runs a fuzz target's entry on files, as libFuzzer runs it on its corpus, without libFuzzer.
// A target that writes files (built with FUZZ_TARGET_WRITES=1):
//   seeds_<target> --must-write FILE... [--may-refuse FILE...]
// prints "written" or "refused" and the path for each file, then "N of M inputs written"; exit
// code 1 when a file listed after --must-write did not reach a successful write (the target
// counts those in FuzzSuccessfulWrites).
// A target that writes nothing (a reader, an update in memory):
//   seeds_<target> --must-pass FILE...
// prints "passed" and the path for each file once the entry has returned, then "M inputs passed".
// Exit code 2 for bad arguments or a file that cannot be read. A target that finds a fault
// aborts, as under libFuzzer.
#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#if FUZZ_TARGET_WRITES
extern std::size_t FuzzSuccessfulWrites;
constexpr bool TargetWrites = true;
std::size_t Writes() { return FuzzSuccessfulWrites; }
const char* const Usage = "--must-write FILE... [--may-refuse FILE...]";
#else
constexpr bool TargetWrites = false;
std::size_t Writes() { return 0; }
const char* const Usage = "--must-pass FILE...";
#endif

int main(int argc, char** argv)
{
    bool mustWrite = true;
    int inputs = 0, written = 0, missed = 0;
    for (int i = 1; i < argc; ++i) {
        const bool writeMode = std::strcmp(argv[i], "--must-write") == 0 || std::strcmp(argv[i], "--may-refuse") == 0;
        const bool passMode = std::strcmp(argv[i], "--must-pass") == 0;
        if (writeMode || passMode) {
            if (writeMode != TargetWrites) {
                std::fprintf(stderr, "usage: %s %s\n", argv[0], Usage);
                return 2;
            }
            mustWrite = std::strcmp(argv[i], "--must-write") == 0;
            continue;
        }
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        const QByteArray bytes = file.readAll();
        const std::size_t before = Writes();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        const bool wrote = Writes() > before;
        std::printf("%s\t%s\n", !TargetWrites ? "passed" : wrote ? "written" : "refused", argv[i]);
        ++inputs;
        written += wrote ? 1 : 0;
        missed += TargetWrites && mustWrite && !wrote ? 1 : 0;
    }
    if (inputs == 0) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], Usage);
        return 2;
    }
    if (TargetWrites)
        std::printf("%d of %d inputs written\n", written, inputs);
    else
        std::printf("%d inputs passed\n", inputs);
    return missed == 0 ? 0 : 1;
}

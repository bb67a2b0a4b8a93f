// Runs a fuzz target's entry on files, as libFuzzer runs it on its corpus, without libFuzzer:
//   seeds_<target> --must-write FILE... [--may-refuse FILE...]
// Prints "written" or "refused" and the path for each file, then "N of M inputs written".
// Exit code 1 when a file listed after --must-write did not reach a successful write (the
// target counts those in FuzzSuccessfulWrites), 2 for bad arguments or a file that cannot be read.
// A target that finds a fault aborts, as under libFuzzer.
#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern std::size_t FuzzSuccessfulWrites;

int main(int argc, char** argv)
{
    bool mustWrite = true;
    int inputs = 0, written = 0, missed = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--must-write") == 0 || std::strcmp(argv[i], "--may-refuse") == 0) {
            mustWrite = std::strcmp(argv[i], "--must-write") == 0;
            continue;
        }
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        const QByteArray bytes = file.readAll();
        const std::size_t before = FuzzSuccessfulWrites;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        const bool wrote = FuzzSuccessfulWrites > before;
        std::printf("%s\t%s\n", wrote ? "written" : "refused", argv[i]);
        ++inputs;
        written += wrote ? 1 : 0;
        missed += mustWrite && !wrote ? 1 : 0;
    }
    if (inputs == 0) {
        std::fprintf(stderr, "usage: %s --must-write FILE... [--may-refuse FILE...]\n", argv[0]);
        return 2;
    }
    std::printf("%d of %d inputs written\n", written, inputs);
    return missed == 0 ? 0 : 1;
}

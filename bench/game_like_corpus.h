// The data sets the byte benchmarks share: files that Debian packages install (licence texts,
// manual pages in several languages, icons decoded to raw pixels), sound as 16-bit PCM, the
// engine's own data files from the tools' writers (as stored, scrambled, and plain) and our
// sources. Each set is capped at 2 MB; a set whose files are missing is left empty.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct CorpusSet {
    std::string name;
    std::vector<unsigned char> bytes;
};

const std::vector<CorpusSet>& GameLikeCorpus();

}  // namespace bench

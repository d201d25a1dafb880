// Shell quoting: whatever the bytes (but NUL), a POSIX shell's reading of the quoted form gives them back,
// and nothing outside the quotes could expand, split or end the command.
#include "FuzzInput.h"

#include "batch/ShellQuote.h"

#include <optional>

using namespace kelvane;

namespace {

// The shell's reading of a word made only of '...' and \' pieces; nullopt on anything else.
std::optional<QByteArray> readWord(const QByteArray& word)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < word.size()) {
        if (word[i] == '\'') {
            const qsizetype end = word.indexOf('\'', i + 1);
            if (end < 0)
                return std::nullopt;
            out += word.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (word[i] == '\\' && i + 1 < word.size() && word[i + 1] == '\'') {
            out += '\'';
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzz::bytesOf(data, size);
    if (bytes.contains('\0'))
        bytes = QByteArray(bytes).replace('\0', "");
    const QByteArray quoted = shellQuote(bytes);
    const std::optional<QByteArray> read = readWord(quoted);
    fuzz::check(read.has_value() && *read == bytes);
    return 0;
}

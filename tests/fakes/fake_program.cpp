// Stand-ins for the external programs of Kelvane. Each keeps its program's contract with the front end:
//   engine   prints progress, writes the file after -out and removes the file after -in (with -unlink)
//   cpp      copies its input file (second to last argument) to its output file (last argument)
//   animate  in query mode (-queryX FILE) writes an answer file: "up", or "down" and a message
//   quillon  writes a small file under the name after -out
//   tessary  writes a small table under the name after -static, -time or -snap: a node column and a
//            column per variable
// Every program appends its argument list, as one JSON line, to the file named by KELVANE_FAKE_LOG.
// Environment switches change the behaviour for tests:
//   FAKE_ENGINE_SECONDS   how long the engine runs (default 0.2)
//   FAKE_ENGINE_LINES     how many progress lines it prints (default 5)
//   FAKE_ENGINE_NO_RESULT the engine writes no result
//   FAKE_ENGINE_KEEP_INPUT the engine does not remove its input file
//   FAKE_ENGINE_RUNS      a file to which the engine appends "start" when it starts and "end" when it ends
//   FAKE_ENGINE_FAIL_ON   the engine writes no result when its input file holds this text
//   FAKE_ENGINE_UNTIL     after its progress lines, the engine waits until this file exists (a test's
//   go-ahead)
//   FAKE_ENGINE_FLOOD     after its progress lines, the engine writes this many bytes without a line end,
//   the last of them "flood end"
//   FAKE_ENGINE_SIGNAL    the engine kills itself with this signal after writing its result, before it
//   removes its input
//   FAKE_ENGINE_EXIT      the engine's exit code (default 0)
//   FAKE_ENGINE_LINGER    after removing its input, the engine waits until this file exists
//   FAKE_ENGINE_DEFINES   the engine copies the #define lines of its input into its result
//   FAKE_TESSARY_DEFINES  the tabulator's table depends on the first two #define values (a, b) of its
//   result: two blocks of nodes 1 to 5, where block j, node i holds j * (a + k * b) * (i - 4) in the k-th
//   variable
//   FAKE_CPP_NO_OUTPUT    the preprocessor writes nothing FAKE_ANIMATE_ANSWER   the answer file's text
//   (default "up") FAKE_ANIMATE_NO_ANSWER the viewer writes no answer file FAKE_TESSARY_NO_OUTPUT the
//   tabulator writes nothing FAKE_TESSARY_LINES    how many table rows it writes (default 5)
//   FAKE_TESSARY_TABLE    a file whose bytes the tabulator writes as its table (for the benchmarks)
//   FAKE_TESSARY_OUTPUT_KIND "fifo" or "folder": the tabulator leaves that at its output name
//   FAKE_TESSARY_SIZE     the tabulator's table is a sparse file of this many bytes
//   FAKE_HANG             roles, separated by blanks, that hang after recording their arguments: they
//   sleep FAKE_HANG_SECONDS and then do their work, or for ever when it is not set
//   FAKE_IGNORE_TERM      a hanging program ignores the request to terminate (only a kill ends it)

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

const char* env(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

void record(const std::vector<std::string>& args)
{
    const char* log = env("KELVANE_FAKE_LOG");
    if (!log)
        return;
    std::ofstream out(log, std::ios::app | std::ios::binary);
    out << "{\"role\":\"" << FAKE_ROLE << "\",\"args\":[";
    for (size_t i = 0; i < args.size(); ++i)
        out << (i ? "," : "") << jsonString(args[i]);
    out << "]}\n";
}

// The argument after the first occurrence of flag, or "" when there is none.
std::string after(const std::vector<std::string>& args, const std::string& flag)
{
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == flag)
            return args[i + 1];
    }
    return {};
}

bool has(const std::vector<std::string>& args, const std::string& flag)
{
    for (const auto& a : args) {
        if (a == flag)
            return true;
    }
    return false;
}

// The programs receive engine-form paths; on this platform they are the native paths.
void writeFile(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
}

// One line appended with a single write, so that engines running at once never mix their lines.
void appendLine(const char* file, const std::string& line)
{
    if (!file)
        return;
    if (FILE* out = std::fopen(file, "a")) {
        std::setvbuf(out, nullptr, _IOFBF, 256);
        std::fputs((line + "\n").c_str(), out);
        std::fclose(out);
    }
}

bool fileHolds(const std::string& name, const char* text)
{
    std::ifstream in(name, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(text) != std::string::npos;
}

// The lines of a file that begin with "#define", each ended by a line feed.
std::string defineLines(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string line, lines;
    while (std::getline(in, line)) {
        if (line.rfind("#define", 0) == 0)
            lines += line + "\n";
    }
    return lines;
}

// The values of the #define lines of a file, in their order.
std::vector<double> defineValues(const std::string& file)
{
    std::vector<double> values;
    std::string lines = defineLines(file);
    size_t at = 0;
    while (at < lines.size()) {
        const size_t end = lines.find('\n', at);
        const std::string line = lines.substr(at, end - at);
        const size_t value = line.find_first_not_of(' ', line.find(' ', line.find_first_not_of(' ', 8)));
        values.push_back(value == std::string::npos ? 0.0 : std::atof(line.c_str() + value));
        at = end + 1;
    }
    return values;
}

int engine(const std::vector<std::string>& args)
{
    const std::string in = after(args, "-in");
    const std::string out = after(args, "-out");
    appendLine(env("FAKE_ENGINE_RUNS"), "start");
    const bool fail = env("FAKE_ENGINE_FAIL_ON") && fileHolds(in, env("FAKE_ENGINE_FAIL_ON"));
    const double seconds = env("FAKE_ENGINE_SECONDS") ? std::atof(env("FAKE_ENGINE_SECONDS")) : 0.2;
    const long lines = env("FAKE_ENGINE_LINES") ? std::atol(env("FAKE_ENGINE_LINES")) : 5;
    // What the engine was given, kept beside the log: the window removes the input once the run is over.
    if (const char* log = env("KELVANE_FAKE_LOG"); log && !in.empty()) {
        std::error_code ignored;
        std::filesystem::copy_file(in, std::string(log) + ".engine-input",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    std::cout << "cable engine (stand-in): solving " << in << std::endl;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 1; i <= lines; ++i) {
        std::cout << "step " << i << " of " << lines << ": residual " << 1.0 / double(i) << '\n';
        if (i % 1000 == 0 || i == lines)
            std::cout.flush();
        const auto due = start + std::chrono::duration<double>(seconds * double(i) / double(lines));
        std::this_thread::sleep_until(due);
    }
    if (lines <= 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    if (const char* flood = env("FAKE_ENGINE_FLOOD")) {
        const std::string end = "flood end";
        long long left = std::max(0LL, std::atoll(flood) - static_cast<long long>(end.size()));
        const std::string block(1 << 20, 'x');
        while (left > 0) {
            const long long part = std::min<long long>(left, static_cast<long long>(block.size()));
            std::cout.write(block.data(), part);
            left -= part;
        }
        std::cout << end;
        std::cout.flush();
    }
    if (const char* until = env("FAKE_ENGINE_UNTIL")) {
        while (!std::filesystem::exists(until))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::cerr << "engine: done" << std::endl;
    if (!env("FAKE_ENGINE_NO_RESULT") && !fail && !out.empty())
        writeFile(out, "cable results (stand-in)\r\n" + (env("FAKE_ENGINE_DEFINES") ? defineLines(in) : ""));
    if (const char* signal = env("FAKE_ENGINE_SIGNAL")) {
        const rlimit noCore{0, 0}; // a crash, without a core file
        setrlimit(RLIMIT_CORE, &noCore);
        // The default action, also where a sanitizer of the stand-in's own build catches the signal.
        const int number = std::atoi(signal);
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
    if (has(args, "-unlink") && !env("FAKE_ENGINE_KEEP_INPUT") && !in.empty())
        std::filesystem::remove(in);
    if (const char* linger = env("FAKE_ENGINE_LINGER")) {
        while (!std::filesystem::exists(linger))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    appendLine(env("FAKE_ENGINE_RUNS"), "end");
    return env("FAKE_ENGINE_EXIT") ? std::atoi(env("FAKE_ENGINE_EXIT")) : 0;
}

int cpp(const std::vector<std::string>& args)
{
    if (args.size() < 2 || env("FAKE_CPP_NO_OUTPUT"))
        return 1;
    std::error_code ignored;
    std::filesystem::copy_file(args[args.size() - 2], args.back(),
                               std::filesystem::copy_options::overwrite_existing, ignored);
    return 0;
}

int animate(const std::vector<std::string>& args)
{
    const std::string answerFile = after(args, "-queryX");
    if (!answerFile.empty() && !env("FAKE_ANIMATE_NO_ANSWER")) {
        const char* answer = env("FAKE_ANIMATE_ANSWER");
        writeFile(answerFile, std::string(answer ? answer : "up") + "\r\n");
    }
    return 0;
}

int quillon(const std::vector<std::string>& args)
{
    const std::string out = after(args, "-out");
    if (!out.empty())
        writeFile(out, "% Matlab data (stand-in)\n");
    return 0;
}

int tessary(const std::vector<std::string>& args)
{
    std::string out = after(args, "-static");
    if (out.empty())
        out = after(args, "-time");
    if (out.empty())
        out = after(args, "-snap");
    if (out.empty() || env("FAKE_TESSARY_NO_OUTPUT"))
        return 1;
    if (const char* kind = env("FAKE_TESSARY_OUTPUT_KIND")) {
        std::error_code failed;
        std::filesystem::remove(out, failed);
        if (std::string(kind) == "fifo")
            return mkfifo(out.c_str(), 0600) == 0 ? 0 : 1;
        return std::filesystem::create_directory(out, failed) ? 0 : 1;
    }
    if (const char* size = env("FAKE_TESSARY_SIZE")) {
        writeFile(out, "");
        std::error_code failed;
        std::filesystem::resize_file(out, std::stoull(size), failed);
        return failed ? 1 : 0;
    }
    if (const char* table = env("FAKE_TESSARY_TABLE")) {
        std::error_code failed;
        std::filesystem::copy_file(table, out, std::filesystem::copy_options::overwrite_existing, failed);
        return failed ? 1 : 0;
    }
    const long lines = env("FAKE_TESSARY_LINES") ? std::atol(env("FAKE_TESSARY_LINES")) : 5;
    std::vector<double> defines;
    if (env("FAKE_TESSARY_DEFINES")) {
        defines = defineValues(after(args, "-in"));
        defines.resize(std::max<size_t>(defines.size(), 2), 0.0);
    }
    std::string variables;
    int count = 0;
    bool inVariables = false;
    for (const auto& a : args) {
        if (a == "-variables") {
            inVariables = true;
        } else if (inVariables && !a.empty() && a[0] != '-') {
            variables += "  " + a;
            ++count;
        } else {
            inVariables = false;
        }
    }
    if (!defines.empty()) {
        std::string table;
        for (int block = 1; block <= 2; ++block) {
            table += "segment " + std::to_string(block) + "\r\nnode" + variables + "\r\n";
            for (int i = 1; i <= 5; ++i) {
                table += std::to_string(i);
                for (int k = 1; k <= std::max(count, 1); ++k)
                    table += "  " + std::to_string(block * (defines[0] + k * defines[1]) * (i - 4));
                table += "\r\n";
            }
        }
        writeFile(out, table);
        return 0;
    }
    // A column per variable: node i holds i * 0.5 * k in the k-th.
    std::string table = "node" + variables + "\r\n";
    for (long i = 1; i <= lines; ++i) {
        table += std::to_string(i);
        for (int k = 1; k <= std::max(count, 1); ++k)
            table += "  " + std::to_string(double(i) * 0.5 * k);
        table += "\r\n";
    }
    writeFile(out, table);
    return 0;
}

// A stand-in that hangs, when FAKE_HANG names its role: the log line is written first, so a test can
// wait for it.
void hangWhenAsked()
{
    const char* roles = env("FAKE_HANG");
    if (!roles ||
        (" " + std::string(roles) + " ").find(" " + std::string(FAKE_ROLE) + " ") == std::string::npos)
        return;
    if (env("FAKE_IGNORE_TERM"))
        std::signal(SIGTERM, SIG_IGN);
    if (const char* seconds = env("FAKE_HANG_SECONDS")) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(seconds)));
        return;
    }
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    record(args);
    hangWhenAsked();
    const std::string role = FAKE_ROLE;
    if (role == "engine")
        return engine(args);
    if (role == "cpp")
        return cpp(args);
    if (role == "animate")
        return animate(args);
    if (role == "quillon")
        return quillon(args);
    return tessary(args);
}

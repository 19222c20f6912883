// A stand-in for the engine program in tests. It records its arguments in
// "fake_kelmor.args" of its working directory (each followed by a zero byte),
// then follows the script "fake_kelmor.script" there, one command a line:
//   print <text>        standard output, flushed (\n \r \t \\ \0 escapes)
//   printfile <name>    a file's bytes on standard output, flushed
//   repeat <n> <text>   the text n times, flushed once
//   stderr <text>       standard error, flushed
//   copy <index> <name> copies the file an argument names (1 = first)
//   sleep <ms>
//   exit <code>
//   abort               ends by a signal
//   hang                never ends by itself
// Without a script it ends at once with code 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(std::FILE* stream, const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}
}

int main(int argc, char** argv)
{
    {
        std::ofstream record("fake_kelmor.args", std::ios::binary);
        for (int i = 1; i < argc; ++i)
            record << argv[i] << '\0';
    }
    std::ifstream script("fake_kelmor.script");
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t blank = line.find(' ');
        const std::string command = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (command == "print") {
            Write(stdout, Unescape(rest));
        } else if (command == "printfile") {
            Write(stdout, ReadFile(rest));
        } else if (command == "repeat") {
            const size_t space = rest.find(' ');
            const long count = std::atol(rest.substr(0, space).c_str());
            const std::string text = space == std::string::npos ? std::string() : Unescape(rest.substr(space + 1));
            std::string all;
            for (long i = 0; i < count; ++i)
                all += text;
            Write(stdout, all);
        } else if (command == "stderr") {
            Write(stderr, Unescape(rest));
        } else if (command == "copy") {
            const size_t space = rest.find(' ');
            const int index = std::atoi(rest.substr(0, space).c_str());
            if (index >= 1 && index < argc && space != std::string::npos)
                std::ofstream(rest.substr(space + 1), std::ios::binary) << ReadFile(argv[index]);
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(rest.c_str())));
        } else if (command == "exit") {
            return std::atoi(rest.c_str());
        } else if (command == "abort") {
            std::abort();
        } else if (command == "hang") {
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    return 0;
}

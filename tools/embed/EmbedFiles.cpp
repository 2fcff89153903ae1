// subkarn-embed: turns files into C++ byte arrays that the plug-in links in,
// so nothing is read from disk at run time.
//
//   subkarn-embed OUT.cpp OUT.h NAMESPACE name=FILE [name=FILE ...]
//
// For each name the header declares `extern const unsigned char name[]` and
// `extern const std::size_t nameSize`. The bytes are written as string
// literals (octal escapes): compilers read those far faster than a list of
// numbers. The array gets a terminating zero after the data, which makes an
// embedded text file a valid C string; nameSize does not count it.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Entry
{
    std::string name;
    std::string path;
};

bool isIdentifier (const std::string& s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s)
        if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool readFile (const std::string& path, std::string& out)
{
    std::FILE* file = std::fopen (path.c_str(), "rb");
    if (file == nullptr)
        return false;

    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread (buffer, 1, sizeof (buffer), file)) > 0)
        out.append (buffer, got);

    const bool ok = std::ferror (file) == 0;
    std::fclose (file);
    return ok;
}

void appendLiteral (std::string& out, const std::string& bytes)
{
    static const char* const digits = "01234567";
    constexpr std::size_t bytesPerLine = 96;

    out += "    \"";
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i > 0 && i % bytesPerLine == 0)
            out += "\"\n    \"";

        const auto c = static_cast<unsigned char> (bytes[i]);
        // Printable ASCII as it is, except what a literal would misread.
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"' && c != '?')
        {
            out += static_cast<char> (c);
        }
        else
        {
            out += '\\';
            out += digits[(c >> 6) & 7];
            out += digits[(c >> 3) & 7];
            out += digits[c & 7];
        }
    }
    out += "\"";
}

// Through a temporary file, so an interrupted build leaves no half-written
// source behind that looks up to date.
bool writeFile (const std::string& path, const std::string& content)
{
    const auto temporary = path + ".tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (! out.flush())
            return false;
    }
    return std::rename (temporary.c_str(), path.c_str()) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: subkarn-embed OUT.cpp OUT.h NAMESPACE name=FILE...\n");
        return 2;
    }

    const std::string cppPath = argv[1];
    const std::string headerPath = argv[2];
    const std::string nameSpace = argv[3];

    std::vector<Entry> entries;
    for (int i = 4; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto eq = arg.find ('=');
        if (eq == std::string::npos || ! isIdentifier (arg.substr (0, eq)))
        {
            std::fprintf (stderr, "subkarn-embed: expected name=FILE, got '%s'\n", arg.c_str());
            return 2;
        }
        entries.push_back ({ arg.substr (0, eq), arg.substr (eq + 1) });
    }

    std::string header = "// Written by subkarn-embed; do not edit.\n#pragma once\n\n#include <cstddef>\n\nnamespace "
                         + nameSpace + "\n{\n";
    std::string source = "// Written by subkarn-embed; do not edit.\n#include \""
                         + headerPath.substr (headerPath.find_last_of ('/') + 1) + "\"\n\nnamespace " + nameSpace + "\n{\n";

    for (const auto& entry : entries)
    {
        std::string bytes;
        if (! readFile (entry.path, bytes))
        {
            std::fprintf (stderr, "subkarn-embed: cannot read %s\n", entry.path.c_str());
            return 1;
        }

        header += "extern const unsigned char " + entry.name + "[];\nextern const std::size_t " + entry.name + "Size;\n";

        std::ostringstream size;
        size << bytes.size();
        source += "\n// " + entry.path.substr (entry.path.find_last_of ('/') + 1) + "\nconst std::size_t " + entry.name
                  + "Size = " + size.str() + ";\nconst unsigned char " + entry.name + "[] =\n";
        appendLiteral (source, bytes);
        source += ";\n";
    }

    header += "} // namespace " + nameSpace + "\n";
    source += "} // namespace " + nameSpace + "\n";

    if (! writeFile (headerPath, header) || ! writeFile (cppPath, source))
    {
        std::fprintf (stderr, "subkarn-embed: cannot write %s\n", cppPath.c_str());
        return 1;
    }
    return 0;
}

#include "CommandLine.h"

#include "platform/Gbk.h"

namespace {

// The fields of text between backslashes. A GBK trail byte may be 0x5C, so double-byte
// characters are stepped over as a whole rather than split in half.
std::vector<std::string> splitAtBackslashes(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < text.size();) {
        const size_t length = Gbk::charLength(text, i);
        if (text[i] == '\\')
            fields.emplace_back();
        else
            fields.back().append(text, i, length);
        i += length;
    }
    return fields;
}

} // namespace

CommandLine::CommandLine(std::string text)
    : m_text(std::move(text))
{
}

CommandLine CommandLine::fromArgs(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += Gbk::fromUtf8(argv[i]);
    }
    return CommandLine(std::move(text));
}

bool CommandLine::contains(const char* text) const
{
    return m_text.find(text) != std::string::npos;
}

CommandLine::StartRequest CommandLine::startRequest() const
{
    StartRequest request;
    if (contains("-autorun")) {
        request.autorun = true;
    } else if (contains("-update")) {
        request.justUpdated = true;
    } else if (contains("game")) {
        const std::vector<std::string> fields = splitAtBackslashes(m_text);
        request.directGame = true;
        request.gameName = fields.size() > 1 ? fields[1] : std::string();
        request.gameUrl = fields.size() > 2 ? fields[2] : std::string();
    }
    return request;
}

#include "platform/archive.h"

#include <stdexcept>
#include <utility>

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(std::string bytes) : m_mode(load), m_bytes(std::move(bytes)) {}

void CArchive::WriteString(const char* text) {
    if (m_mode != store) throw std::logic_error("CArchive::WriteString on a loading archive");
    if (text) m_bytes += text;
}

bool CArchive::ReadString(std::string& line, std::size_t limit) {
    if (m_mode != load) throw std::logic_error("CArchive::ReadString on a storing archive");
    if (m_readPos >= m_bytes.size()) return false;
    if (limit == 0) limit = 1;  // an empty piece would never move on

    const std::size_t newline = m_bytes.find('\n', m_readPos);
    std::size_t end = newline == std::string::npos ? m_bytes.size() : newline;
    if (newline != std::string::npos && end > m_readPos && m_bytes[end - 1] == '\r') --end;

    // A piece that fills the limit leaves the line end in place, even when nothing else of the
    // line is left: the next read then gives the empty rest of the line.
    if (end - m_readPos >= limit) {
        line.assign(m_bytes, m_readPos, limit);
        m_readPos += limit;
        return true;
    }
    line.assign(m_bytes, m_readPos, end - m_readPos);
    m_readPos = newline == std::string::npos ? m_bytes.size() : newline + 1;
    return true;
}

#ifndef ORKNET_TESTS_UNIT_ROBUSTNESS_MUTATOR_H
#define ORKNET_TESTS_UNIT_ROBUSTNESS_MUTATOR_H

// Deterministic hostile input: a seeded generator that mutates realistic
// device bytes (flips, cuts, splices, repeated and nested elements, hostile
// attribute values and tokens) or makes random bytes. Every run of a test
// sees the same cases, so a failure names a case that can be replayed.

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace robust {

/** Values a device might put into an attribute or element text. */
inline const std::vector<QByteArray> &hostileValues()
{
    static const std::vector<QByteArray> values = {
        "", "0", "-1", "-0", "+", "-", " ", "0x", "0x-1", "08", "4294967295", "4294967296", "-2147483649",
        "18446744073709551615", "18446744073709551616", "-9223372036854775809", "99999999999999999999999999",
        "0xFFFFFFFFFFFFFFFFFFFF", "1e39", "-1e39", "1e400", "nan", "inf", "-inf", "1.5", "2147483647.9",
        "255.255.255.255", "999.999.999.999", "1.2.3", "1.2.3.4.5", "::1", "ff:ff:ff:ff:ff:ff:ff",
        "zz:zz:zz:zz:zz:zz", "0x1:-2:+3: 4:5:ffffffffff", "1-2-3-4-5-6", "1:2", "abc", "zz", "0", "0123456789abcdef",
        "0123456789abcde", "&amp;&lt;&gt;&apos;&quot;", "\xC3\x28\xFF\xFE", "\xF0\x9F\x98\x80", "%00%ff%",
        QByteArray(300, 'A'), QByteArray(4096, '7'), QByteArray(2048, 'f'), QByteArray(5000, 'x'),
    };
    return values;
}

/** Fragments spliced into texts at random places. */
inline const std::vector<QByteArray> &hostileTokens()
{
    static const std::vector<QByteArray> tokens = {
        "<", ">", "'", "\"", "&", "&#0;", "&#x110000;", "&#xFFFFFFFFF;", "&unknown;", "<![CDATA[", "]]>",
        "<!--", "-->", "<?", "?>", "<!DOCTYPE x [<!ENTITY a 'b'>]>", "</root>", "<root>", "<root/>", "/>",
        QByteArray("\0", 1), "\r", "\r\n", "\r\n\r\n", "%", "%0", "%zz", "%25", "%00", "=", "='", " a='1' a='2'",
        "Content-Length: ", "Content-Length: 99999999999999999999", "content-length: -5", "HTTP/1.1 200 OK\r\n",
        "\xEF\xBB\xBF", "\xC0\x80", "\xFF",
    };
    return tokens;
}

class Mutator
{
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    uint32_t below(uint32_t bound) { return bound ? uint32_t(m_random() % bound) : 0; }
    bool chance(uint32_t percent) { return below(100) < percent; }

    QByteArray bytes(int length)
    {
        QByteArray out(length, '\0');
        for (char &c : out)
            c = char(m_random());
        return out;
    }

    template <class T>
    const T &pick(const std::vector<T> &from)
    {
        return from[below(uint32_t(from.size()))];
    }

    /** @p seed changed by one to four mutations. */
    QByteArray mutate(const QByteArray &seed)
    {
        QByteArray text = seed;
        const uint32_t rounds = 1 + below(4);
        for (uint32_t i = 0; i < rounds; ++i)
            step(text);
        return text;
    }

private:
    int position(const QByteArray &text) { return int(below(uint32_t(text.size()) + 1)); }

    /** A quoted attribute value of @p text, as [begin, end) of its inside; false without one. */
    bool attributeValue(const QByteArray &text, int &begin, int &end)
    {
        const int from = position(text);
        int at = text.indexOf("='", from);
        if (at < 0)
            at = text.indexOf("='");
        if (at < 0)
            return false;
        begin = at + 2;
        end = text.indexOf('\'', begin);
        return end >= 0;
    }

    /** An element "<name ...>...</name>" or "<name .../>" of @p text, as [begin, end); false without one. */
    bool element(const QByteArray &text, int &begin, int &end)
    {
        int at = text.indexOf('<', position(text));
        while (at >= 0 && at + 1 < text.size() && (text[at + 1] == '/' || text[at + 1] == '?' || text[at + 1] == '!'))
            at = text.indexOf('<', at + 1);
        if (at < 0 || at + 1 >= text.size())
            return false;
        int nameEnd = at + 1;
        while (nameEnd < text.size() && text[nameEnd] != ' ' && text[nameEnd] != '>' && text[nameEnd] != '/')
            ++nameEnd;
        const QByteArray name = text.mid(at + 1, nameEnd - at - 1);
        const int tagEnd = text.indexOf('>', nameEnd);
        if (name.isEmpty() || tagEnd < 0)
            return false;
        begin = at;
        if (text[tagEnd - 1] == '/') {
            end = tagEnd + 1;
            return true;
        }
        const int close = text.indexOf("</" + name + ">", tagEnd);
        if (close < 0)
            return false;
        end = close + name.size() + 3;
        return true;
    }

    void step(QByteArray &text)
    {
        int begin = 0, end = 0;
        switch (below(10)) {
        case 0: // flip bytes
            for (uint32_t n = 1 + below(8); n > 0 && !text.isEmpty(); --n)
                text[int(below(uint32_t(text.size())))] = char(m_random());
            break;
        case 1: // cut the end off
            text.truncate(position(text));
            break;
        case 2: // delete a range
            if (!text.isEmpty()) {
                const int at = position(text);
                text.remove(at, int(below(64)) + 1);
            }
            break;
        case 3: // insert a hostile token
            text.insert(position(text), pick(hostileTokens()));
            break;
        case 4: // insert random bytes
            text.insert(position(text), bytes(int(1 + below(32))));
            break;
        case 5: // duplicate a range
            if (!text.isEmpty()) {
                const int at = position(text);
                text.insert(position(text), text.mid(at, int(below(200)) + 1));
            }
            break;
        case 6: // replace an attribute value
        case 7:
            if (attributeValue(text, begin, end))
                text.replace(begin, end - begin, pick(hostileValues()));
            break;
        case 8: // repeat an element many times (beyond any record's counts)
            if (element(text, begin, end)) {
                const QByteArray one = text.mid(begin, end - begin);
                text.insert(end, one.repeated(int(1 + below(300))));
            }
            break;
        case 9: // remove an element, or nest it deeply
            if (element(text, begin, end)) {
                if (chance(50)) {
                    text.remove(begin, end - begin);
                } else {
                    const int depth = int(1 + below(600));
                    text.insert(end, QByteArray("</x>").repeated(depth));
                    text.insert(begin, QByteArray("<x>").repeated(depth));
                }
            }
            break;
        }
    }

    std::mt19937 m_random;
};

/** A heap copy of exactly @p size bytes: a read or write past it is caught by ASan. */
class ExactBuffer
{
public:
    explicit ExactBuffer(size_t size, unsigned char fill = 0xA5) : m_data(new unsigned char[size]), m_size(size)
    {
        for (size_t i = 0; i < size; ++i)
            m_data[i] = fill;
    }
    ExactBuffer(const QByteArray &bytes) : ExactBuffer(size_t(bytes.size()))
    {
        for (size_t i = 0; i < m_size; ++i)
            m_data[i] = static_cast<unsigned char>(bytes[int(i)]);
    }
    unsigned char *data() { return m_data.get(); }
    char *chars() { return reinterpret_cast<char *>(m_data.get()); }
    size_t size() const { return m_size; }

private:
    std::unique_ptr<unsigned char[]> m_data;
    size_t m_size;
};

} // namespace robust

#endif

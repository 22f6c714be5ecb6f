/*
 * Converts field values between packed records and the JSON view. JsonOf renders a decoded Value
 * by its kind. StoreJson first turns JSON into a Value according to the field's conversion kind,
 * then writes it with a checked store, returning an empty string on success or a text saying what
 * the field expects. TypeText and the expectation messages both take their ranges and lengths from
 * Describe(field), so the two always agree.
 */
#include "fields/json.h"

#include <cmath>

namespace ZARIRI {
namespace Fields {

namespace {

// Reads six bytes, so the caller must supply at least that many; JsonOf checks the size first.
QString macText(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    return QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", p[0], p[1], p[2], p[3], p[4], p[5]);
}

// The message depends only on the field's description, not on the JSON value that was refused.
QString expectation(const Field &field)
{
    const FieldInfo info = Describe(field);
    switch (info.type) {
    case FieldInfo::Type::Integer:
        return QStringLiteral("an integer from %1 to %2 is expected").arg(info.min).arg(info.max);
    case FieldInfo::Type::Real: return QStringLiteral("a number is expected");
    case FieldInfo::Type::Text:
    case FieldInfo::Type::Password: return QStringLiteral("a text of at most %1 bytes is expected").arg(info.length);
    case FieldInfo::Type::Ipv4: return QStringLiteral("an IPv4 address is expected");
    case FieldInfo::Type::Mac: return QStringLiteral("a MAC address aa:bb:cc:dd:ee:ff is expected");
    case FieldInfo::Type::Bytes:
        return QStringLiteral("at most %1 bytes as hexadecimal digits are expected").arg(info.length);
    case FieldInfo::Type::DateTime:
        return QStringLiteral("a date and time of 17 digits (YYYYMMDDhhmmssmmm) is expected");
    case FieldInfo::Type::Digits: return QStringLiteral("at most %1 decimal digits are expected").arg(info.length);
    }
    return QString();
}

/** The value @p json stands for in @p field, or a Value of kind None. */
Value valueOfJson(const Field &field, const QJsonValue &json)
{
    const Value::Kind kind = ValueKindOf(field.conv);
    switch (kind) {
    case Value::Kind::Integer: {
        // A non-number becomes NaN, and NaN also fails the floor comparison. The 9e15 bound keeps
        // integers exactly representable in a double, so 3.5, "7" and 1e16 are all refused.
        const double number = json.toDouble(std::nan(""));
        if (!json.isDouble() || number != std::floor(number) || std::fabs(number) > 9.0e15)
            return Value();
        return Value::ofInteger(int64_t(number));
    }
    case Value::Kind::Real: return json.isDouble() ? Value::ofReal(json.toDouble()) : Value();
    case Value::Kind::Text: return json.isString() ? Value::ofBytes(json.toString().toUtf8(), kind) : Value();
    case Value::Kind::Ipv4: {
        uint32_t address = 0;
        if (!json.isString() || !ParseIpv4(json.toString().toLatin1(), &address))
            return Value();
        return Value::ofInteger(address, kind);
    }
    case Value::Kind::Mac: {
        uint8_t mac[6];
        if (!json.isString() || !ParseMac(json.toString().toLatin1(), mac))
            return Value();
        return Value::ofBytes(QByteArray(reinterpret_cast<const char *>(mac), 6), kind);
    }
    case Value::Kind::Bytes: {
        // The round trip catches bad digits, because fromHex skips invalid characters. For
        // example, "0g" re-encodes as "00", which differs from the input. Upper-case digits still
        // pass because the comparison is against toLower.
        const QByteArray hex = json.toString().toLatin1();
        if (!json.isString() || hex.size() % 2 != 0
            || QByteArray::fromHex(hex).toHex() != hex.toLower())
            return Value();
        return Value::ofBytes(QByteArray::fromHex(hex), kind);
    }
    case Value::Kind::None: break;
    }
    return Value();
}

} // namespace

QJsonValue JsonOf(const Field &field, const Value &value)
{
    switch (value.kind) {
    // Integers go out as JSON numbers (doubles), so values beyond 2^53 lose precision in the view.
    case Value::Kind::Integer: return double(value.integer);
    case Value::Kind::Real: return value.real;
    case Value::Kind::Text: return QString::fromUtf8(value.bytes);
    case Value::Kind::Ipv4: return QString::fromLatin1(FormatIpv4(uint32_t(value.integer)));
    // A Mac value of any other length becomes JSON null.
    case Value::Kind::Mac: return value.bytes.size() == 6 ? QJsonValue(macText(value.bytes)) : QJsonValue();
    case Value::Kind::Bytes: return QString::fromLatin1(value.bytes.toHex());
    case Value::Kind::None: break;
    }
    (void)field;
    return QJsonValue();
}

QString StoreJson(const Field &field, const QJsonValue &json, uint8_t *p)
{
    const Value value = valueOfJson(field, json);
    // A value of the wrong JSON type and a value the checked store refuses get the same message.
    if (value.kind == Value::Kind::None || WriteValue(field, value, p, Store::Check) != StoreResult::Ok)
        return expectation(field);
    return QString();
}

// For example, a Signed field that Describe bounds to -128 and 127 prints "int -128..127"; Integer
// fields of any other conversion print "uint".
QString TypeText(const Field &field)
{
    const FieldInfo info = Describe(field);
    switch (info.type) {
    case FieldInfo::Type::Integer:
        return QStringLiteral("%1 %2..%3")
            .arg(field.conv == Conv::Signed ? QStringLiteral("int") : QStringLiteral("uint"))
            .arg(info.min)
            .arg(info.max);
    case FieldInfo::Type::Real: return QStringLiteral("float");
    case FieldInfo::Type::Text: return QStringLiteral("text[%1]").arg(info.length);
    case FieldInfo::Type::Password: return QStringLiteral("password[%1]").arg(info.length);
    case FieldInfo::Type::Ipv4: return QStringLiteral("ipv4");
    case FieldInfo::Type::Mac: return QStringLiteral("mac");
    case FieldInfo::Type::Bytes: return QStringLiteral("hex[%1]").arg(info.length);
    case FieldInfo::Type::DateTime: return QStringLiteral("datetime (YYYYMMDDhhmmssmmm)");
    case FieldInfo::Type::Digits: return QStringLiteral("digits[%1]").arg(info.length);
    }
    return QString();
}

} // namespace Fields
} // namespace ZARIRI

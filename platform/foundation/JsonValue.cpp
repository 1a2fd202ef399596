/*
 * Converts between JSON text and Value trees through Qt's JSON classes. Reading parses the text
 * into a QJsonDocument and then walks it recursively with fromJson; writing builds a QJsonValue
 * tree with toJson and prints it compactly. The trip is not symmetric: dates and data become plain
 * strings on writing, and reading leaves them as strings because JSON keeps no type for them.
 */
#include "platform/foundation/JsonValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

namespace lumigra::platform {

namespace {

Value fromJson(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Bool: return Value(json.toBool());
    case QJsonValue::Double: {
        // JSON has a single number type, so the kind is decided by value: 3.0 becomes the integer
        // 3, while 2.5 and 1e300 stay real.
        const double number = json.toDouble();
        // Whole numbers within the exact range of a double read as integers.
        if (std::floor(number) == number && std::fabs(number) < 9007199254740992.0)
            return Value(static_cast<long long>(number));
        return Value(number);
    }
    case QJsonValue::String: return Value(json.toString().toStdString());
    case QJsonValue::Array: {
        Array array;
        for (const auto& item : json.toArray()) array.push_back(fromJson(item));
        return Value(std::move(array));
    }
    case QJsonValue::Object: {
        Dictionary dictionary;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) dictionary[it.key().toStdString()] = fromJson(it.value());
        return Value(std::move(dictionary));
    }
    // JSON null and Qt's undefined value both end here, as the null value.
    default: return Value();
    }
}

QJsonValue toJson(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null: return QJsonValue(QJsonValue::Null);
    case Value::Type::Bool: return QJsonValue(*value.asBool());
    case Value::Type::Integer: return QJsonValue(static_cast<qint64>(*value.asInteger()));
    case Value::Type::Real: return QJsonValue(*value.asReal());
    case Value::Type::String: return QJsonValue(QString::fromStdString(*value.asString()));
    case Value::Type::Data: {
        const Data& data = *value.asData();
        return QJsonValue(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())).toBase64()));
    }
    case Value::Type::Date:
        // Milliseconds are the finest step kept: one second after the epoch gives 1000 and is
        // written as 1970-01-01T00:00:01.000Z.
        return QJsonValue(QDateTime::fromMSecsSinceEpoch(qint64(value.asDate()->unixSeconds() * 1000), Qt::UTC)
                              .toString(Qt::ISODateWithMs));
    case Value::Type::Array: {
        QJsonArray array;
        for (const auto& item : *value.asArray()) array.append(toJson(item));
        return array;
    }
    case Value::Type::Dictionary: {
        QJsonObject object;
        for (const auto& [key, item] : *value.asDictionary()) object.insert(QString::fromStdString(key), toJson(item));
        return object;
    }
    }
    return QJsonValue();
}

}  // namespace

std::optional<Value> valueFromJson(const std::string& text, std::string* error) {
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parse);
    // A failed parse yields a null document, whereas an empty object or array does not, so {} and
    // [] are accepted. The error string is written only on failure.
    if (document.isNull()) {
        if (error) *error = parse.errorString().toStdString();
        return std::nullopt;
    }
    return document.isObject() ? fromJson(document.object()) : fromJson(document.array());
}

std::string jsonFromValue(const Value& value) {
    const QJsonValue json = toJson(value);
    if (json.isObject()) return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact).toStdString();
    if (json.isArray()) return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact).toStdString();
    // A lone value: written as the element of a one-element array, without the brackets.
    const std::string wrapped = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact).toStdString();
    // For the integer 3 the wrapped text is [3], three characters long, so substr(1, 1) leaves 3.
    // A string keeps its quotes.
    return wrapped.substr(1, wrapped.size() - 2);
}

}  // namespace lumigra::platform

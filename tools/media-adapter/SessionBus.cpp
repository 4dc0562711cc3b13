/*
 * Turns D-Bus message content into BusValue trees and makes the two blocking calls that need it.
 * Decoding is recursive: read() looks at the next type and hands arrays and dictionaries to
 * helpers, which call read() again for their elements. All of them share the message's read
 * position, so a value that is not decoded still has to be consumed before the next can be read.
 * The blocking calls build a message, wait for the reply, decode it through read() and release
 * both messages.
 */
#include "SessionBus.h"

#include "AdapterProtocol.h"

#include <systemd/sd-bus.h>

namespace SessionBus {

namespace {
// Closes the container read() entered, also on an early return.
struct Inside {
    sd_bus_message *message;
    ~Inside() { sd_bus_message_exit_container(message); }
};

// sd-bus returns 0 at the end and a negative number on failure; both become false here, so callers
// never look at the unset output. T must be the C type sd-bus writes for this type code.
template <typename T>
bool basic(sd_bus_message *message, char type, T *out)
{
    return sd_bus_message_read_basic(message, type, out) > 0;
}

// An array whose elements are all texts is a text list (as, or av holding only texts); any
// other array is kept as Other.
BusValue readArray(sd_bus_message *message, const char *contents)
{
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, contents) <= 0)
        return {};
    Inside inside{message};
    std::vector<std::string> texts;
    // A non-text element only clears this flag and the loop goes on, because sd-bus refuses to
    // leave an array that still has unread elements.
    bool allTexts = true;
    while (sd_bus_message_at_end(message, false) == 0) {
        BusValue item = read(message);
        if (!item.isValid())
            return {};
        if (item.kind == BusValue::Kind::Text)
            texts.push_back(std::move(item.text));
        else
            allTexts = false;
    }
    if (!allTexts) {
        BusValue other;
        other.kind = BusValue::Kind::Other;
        return other;
    }
    // An empty array also ends here, as an empty text list, whatever its element type.
    return BusValue::ofTexts(std::move(texts));
}
}

BusValue read(sd_bus_message *message)
{
    char type = 0;
    const char *contents = nullptr;
    if (sd_bus_message_peek_type(message, &type, &contents) <= 0)
        return {};
    switch (type) {
    case SD_BUS_TYPE_BYTE: {
        std::uint8_t v;
        return basic(message, type, &v) ? BusValue::ofUnsigned(v) : BusValue();
    }
    case SD_BUS_TYPE_BOOLEAN: {
        // sd-bus stores a boolean through an int pointer, so a C++ bool would be too small.
        int v;
        return basic(message, type, &v) ? BusValue::ofBool(v != 0) : BusValue();
    }
    case SD_BUS_TYPE_INT16: {
        std::int16_t v;
        return basic(message, type, &v) ? BusValue::ofSigned(v) : BusValue();
    }
    case SD_BUS_TYPE_UINT16: {
        std::uint16_t v;
        return basic(message, type, &v) ? BusValue::ofUnsigned(v) : BusValue();
    }
    case SD_BUS_TYPE_INT32: {
        std::int32_t v;
        return basic(message, type, &v) ? BusValue::ofSigned(v) : BusValue();
    }
    case SD_BUS_TYPE_UINT32: {
        std::uint32_t v;
        return basic(message, type, &v) ? BusValue::ofUnsigned(v) : BusValue();
    }
    case SD_BUS_TYPE_INT64: {
        std::int64_t v;
        return basic(message, type, &v) ? BusValue::ofSigned(v) : BusValue();
    }
    case SD_BUS_TYPE_UINT64: {
        std::uint64_t v;
        return basic(message, type, &v) ? BusValue::ofUnsigned(v) : BusValue();
    }
    case SD_BUS_TYPE_DOUBLE: {
        double v;
        return basic(message, type, &v) ? BusValue::ofDouble(v) : BusValue();
    }
    case SD_BUS_TYPE_STRING: {
        const char *v;
        return basic(message, type, &v) ? BusValue::ofText(v) : BusValue();
    }
    case SD_BUS_TYPE_OBJECT_PATH: {
        const char *v;
        return basic(message, type, &v) ? BusValue::ofPath(v) : BusValue();
    }
    case SD_BUS_TYPE_VARIANT: {
        if (sd_bus_message_enter_container(message, SD_BUS_TYPE_VARIANT, contents) <= 0)
            return {};
        Inside inside{message};
        // The result is built before Inside leaves the variant; a variant within a variant unwraps
        // by the same recursion.
        return read(message);
    }
    case SD_BUS_TYPE_ARRAY:
        // For an array, contents is the element signature: a{sv} gives "{sv}", so contents[1] is
        // the key type. Dictionaries with other keys, such as a{us}, and byte arrays fall through
        // to the skip below.
        if (contents[0] == SD_BUS_TYPE_DICT_ENTRY_BEGIN) {
            if (contents[1] == SD_BUS_TYPE_STRING || contents[1] == SD_BUS_TYPE_OBJECT_PATH)
                return BusValue::ofMap(readMap(message));
        } else if (contents[0] != SD_BUS_TYPE_BYTE) {
            return readArray(message, contents);
        }
        break;
    default:
        break;
    }
    // With no type string, skip passes over exactly one complete value, so the position is right
    // for whatever follows.
    if (sd_bus_message_skip(message, nullptr) < 0)
        return {};
    BusValue other;
    other.kind = BusValue::Kind::Other;
    return other;
}

BusMap readMap(sd_bus_message *message)
{
    BusMap map;
    char type = 0;
    const char *contents = nullptr;
    // Peeking does not move the position, so a mismatch leaves the message as it was. The order of
    // the tests matters: contents is null for basic types.
    if (sd_bus_message_peek_type(message, &type, &contents) <= 0 || type != SD_BUS_TYPE_ARRAY
        || contents[0] != SD_BUS_TYPE_DICT_ENTRY_BEGIN
        || (contents[1] != SD_BUS_TYPE_STRING && contents[1] != SD_BUS_TYPE_OBJECT_PATH))
        return map;
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, contents) <= 0)
        return map;
    // Strips the braces, as entering an entry takes the bare signature: "{sv}" has size 4, so 2
    // characters from index 1 give "sv".
    const std::string entry(contents + 1, std::string_view(contents).size() - 2);
    // Entering returns 0 once the array has no more entries, which ends the loop.
    while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, entry.c_str()) > 0) {
        const char *key = nullptr;
        if (sd_bus_message_read_basic(message, contents[1], &key) <= 0) {
            sd_bus_message_exit_container(message);
            break;
        }
        BusValue value = read(message);
        sd_bus_message_exit_container(message);
        // Entries without a readable value are left out, and a repeated key keeps its last value.
        if (value.isValid())
            map.insert_or_assign(key, std::move(value));
    }
    sd_bus_message_exit_container(message);
    return map;
}

bool isReply(sd_bus_message *message)
{
    std::uint8_t type = 0;
    // Null gives false before the type is asked for. sd-bus reports an expired asynchronous call
    // as an error message, which fails the type test too.
    return message && sd_bus_message_get_type(message, &type) >= 0 && type == SD_BUS_MESSAGE_METHOD_RETURN;
}

// A failed call gives an empty list, the same as a bus without players.
std::vector<std::string> playerNames(sd_bus *bus, std::uint64_t timeoutUs)
{
    std::vector<std::string> names;
    sd_bus_message *call = nullptr;
    sd_bus_message *reply = nullptr;
    if (sd_bus_message_new_method_call(bus, &call, kDBus, kDBusPath, kDBus, "ListNames") >= 0
        && sd_bus_call(bus, call, timeoutUs, nullptr, &reply) >= 0) {
        const BusValue all = read(reply);
        for (const std::string &name : all.texts) {
            if (AdapterProtocol::isPlayerName(name))
                names.push_back(name);
        }
    }
    // Both pointers start null and unref accepts null, so this serves every path; it must come
    // after the decoding, which walks the reply.
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return names;
}

BusValue property(sd_bus *bus, const std::string &service, const char *interface, const char *name,
                  std::uint64_t timeoutUs)
{
    BusValue value;
    sd_bus_message *call = nullptr;
    sd_bus_message *reply = nullptr;
    if (sd_bus_message_new_method_call(bus, &call, service.c_str(), kPath, kProperties, "Get") >= 0
        && sd_bus_message_append(call, "ss", interface, name) >= 0
        && sd_bus_call(bus, call, timeoutUs, nullptr, &reply) >= 0)
        value = read(reply);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return value;
}

}

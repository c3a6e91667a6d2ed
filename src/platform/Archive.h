#pragma once
// The archive of project files: little-endian values, length-prefixed single-byte strings,
// counts, and object references with class tags, byte-compatible with the stored files.
// A loading archive trusts nothing it reads: every length, count, class tag and back-reference is
// checked, and any fault throws ArchiveError, which the document layer reports.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Object.h"

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a loading archive knows of the classes and objects read so far, by index (0 unused).
// It lives apart from the archive so that the objects can point at it while the archive moves.
// A project holds many objects: the entries grow in pieces, never moved to a larger place.
class ArchiveLoadTable {
public:
    struct Entry {
        const CRuntimeClass* cls;  // the class; for an object entry the object's class
        CObject* object;           // null for a class entry and for an object destroyed since
        bool isObject;
    };
    std::deque<Entry> entries{{nullptr, nullptr, false}};
};

class CArchive {
public:
    // A storing archive that collects the bytes in memory.
    CArchive();
    // A loading archive over the given bytes.
    explicit CArchive(std::vector<std::uint8_t> bytes);
    CArchive(CArchive&&) noexcept = default;
    CArchive& operator=(CArchive&&) = delete;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Lets go of the objects it created that are still alive.
    ~CArchive();

    // A loading archive over a whole file; throws ArchiveError when it cannot be read.
    // `seePiece`, when given, sees the bytes as they are read, piece after piece while they are
    // fresh in the processor's cache: every piece but the last holds a whole number of MiB.
    using PieceSeen = std::function<void(std::span<const std::uint8_t>)>;
    static CArchive OpenForReading(const std::filesystem::path& path,
                                   const PieceSeen& seePiece = {});
    // Writes the collected bytes to the file atomically (temporary file, flush, rename):
    // the old file stays as it was unless everything was written. Throws ArchiveError.
    void SaveTo(const std::filesystem::path& path) const;
    // The same for bytes collected elsewhere.
    static void SaveBytesTo(const std::filesystem::path& path,
                            const std::vector<std::uint8_t>& bytes);

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    const std::vector<std::uint8_t>& Bytes() const { return data_; }
    // Hands the bytes over; the archive is empty after it.
    std::vector<std::uint8_t> TakeBytes() {
        std::vector<std::uint8_t> bytes;
        bytes.swap(data_);
        pos_ = 0;
        return bytes;
    }
    // A storing archive: room for this many bytes, taken at once.
    void Reserve(std::size_t bytes);
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }

    // Version of the project file being read, or the one being written; records gate on it.
    int fileVersion = 0;

    // --- values ---
    void WriteByte(std::uint8_t v);
    void WriteWord(std::uint16_t v);
    void WriteDword(std::uint32_t v);
    void WriteLong(std::int32_t v) { WriteDword(static_cast<std::uint32_t>(v)); }
    void WriteTime(std::int32_t seconds) { WriteLong(seconds); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBytes(const void* bytes, std::size_t size);
    void WriteString(std::string_view utf8);  // stored in the file code page
    void WriteRawString(std::string_view singleByte);  // already in single-byte form
    void WriteCount(std::size_t count);
    void WriteByteArray(const std::vector<std::uint8_t>& bytes);
    void WritePoint(std::int32_t x, std::int32_t y);
    void WriteRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadDword();
    std::int32_t ReadLong() { return static_cast<std::int32_t>(ReadDword()); }
    std::int32_t ReadTime() { return ReadLong(); }
    float ReadFloat();
    double ReadDouble();
    void ReadBytes(void* bytes, std::size_t size);
    std::string ReadString();     // converted to UTF-8
    std::string ReadRawString();  // the single-byte form as stored
    // The string read last as the file holds it (UTF-8), when it holds characters the file's
    // code page cannot (a string of 16-bit characters): those were read as "?". Empty when the
    // string was read as it stands.
    const std::string& LastStringUnkept() const { return lastStringUnkept_; }
    // A count of elements that take at least minBytesPerElement bytes each; a count that the
    // remaining bytes cannot hold fails.
    std::size_t ReadCount(std::size_t minBytesPerElement = 1);
    std::vector<std::uint8_t> ReadByteArray();
    // The same into a vector the caller has, whose room is used again.
    void ReadByteArray(std::vector<std::uint8_t>& bytes);
    void ReadPoint(std::int32_t& x, std::int32_t& y);
    void ReadRect(std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom);

    // Write or read the value by the archive's direction.
    void Exchange(std::int32_t& v) { storing_ ? WriteLong(v) : void(v = ReadLong()); }
    void Exchange(std::uint32_t& v) { storing_ ? WriteDword(v) : void(v = ReadDword()); }
    void Exchange(std::uint16_t& v) { storing_ ? WriteWord(v) : void(v = ReadWord()); }
    void Exchange(std::uint8_t& v) { storing_ ? WriteByte(v) : void(v = ReadByte()); }
    void Exchange(float& v) { storing_ ? WriteFloat(v) : void(v = ReadFloat()); }
    void Exchange(double& v) { storing_ ? WriteDouble(v) : void(v = ReadDouble()); }
    void Exchange(std::string& v) { storing_ ? WriteString(v) : void(v = ReadString()); }

    // Reserved items: written as zero or empty, read and dropped.
    void ReservedBytes(int n);
    void ReservedWords(int n);
    void ReservedDwords(int n);
    void ReservedTimes(int n) { ReservedDwords(n); }
    void ReservedStrings(int n);

    // --- object references ---
    // Writes a reference: null, a new object (with its class tag) or a back-reference.
    void WriteObject(const CObject* obj);
    // Reads a reference to an object of class `expected` (or derived). A new object is created
    // and read; its ownership goes to the caller (isNew true). A back-reference returns the object
    // read before, owned elsewhere (isNew false), when the caller may share one (`mayShare`) and
    // the object is still alive; the check uses the table only, never the object. Null returns
    // null.
    CObject* ReadObject(const CRuntimeClass* expected, bool& isNew, bool mayShare);

    // Reads a reference to a new object owned by the caller; null elements give null when
    // allowed. A back-reference fails: every element of an owning container is stored once.
    template <class T>
    std::unique_ptr<T> ReadOwnedObject(bool allowNull) {
        bool isNew = false;
        CObject* obj = ReadObject(RUNTIME_CLASS(T), isNew, false);
        if (!obj) {
            if (!allowNull) throw ArchiveError("unexpected null element");
            return nullptr;
        }
        return std::unique_ptr<T>(static_cast<T*>(obj));
    }

    template <class T>
    void WriteObjectArray(const std::vector<std::unique_ptr<T>>& items) {
        WriteCount(items.size());
        for (const auto& item : items) WriteObject(item.get());
    }
    template <class T>
    std::vector<std::unique_ptr<T>> ReadObjectArray(bool allowNull) {
        const std::size_t count = ReadCount(2);
        std::vector<std::unique_ptr<T>> items;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) items.push_back(ReadOwnedObject<T>(allowNull));
        return items;
    }

    // A word-keyed map: count, then pairs of key WORD and object reference.
    template <class T>
    void WriteWordMap(const std::map<std::uint16_t, std::unique_ptr<T>>& map) {
        WriteCount(map.size());
        for (const auto& [key, value] : map) {
            WriteWord(key);
            WriteObject(value.get());
        }
    }
    // A key stored twice fails: no writer puts one key into a map twice, and which of the two
    // objects is meant cannot be told.
    template <class T>
    std::map<std::uint16_t, std::unique_ptr<T>> ReadWordMap(bool allowNull) {
        const std::size_t count = ReadCount(4);
        std::map<std::uint16_t, std::unique_ptr<T>> map;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t key = ReadWord();
            auto value = ReadOwnedObject<T>(allowNull);
            if (!map.try_emplace(key, std::move(value)).second) {
                throw ArchiveError("key stored twice in a map");
            }
        }
        return map;
    }

private:
    void Need(std::size_t size) const;
    void ReservedZeros(int n, std::size_t width);
    std::size_t ReadStringLength(bool& wide);
    const CRuntimeClass* ReadClassTag(std::uint32_t& tag);
    const CRuntimeClass* ReadNewClass();
    CObject* ReadBackReference(std::uint32_t index, const CRuntimeClass* expected,
                               bool mayShare) const;
    std::uint32_t NextIndex();

    bool storing_;
    std::vector<std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::string lastStringUnkept_;

    // One index counter over the whole stream, for classes and objects alike.
    std::uint32_t mapCount_ = 1;
    std::unordered_map<const CRuntimeClass*, std::uint32_t> storedClasses_;
    std::unordered_map<const CObject*, std::uint32_t> storedObjects_;
    std::unique_ptr<ArchiveLoadTable> loaded_;
    int depth_ = 0;
};

template <class T>
CArchive& operator<<(CArchive& ar, T v) requires std::is_arithmetic_v<T> {
    T copy = v;
    ar.Exchange(copy);
    return ar;
}
template <class T>
CArchive& operator>>(CArchive& ar, T& v) requires std::is_arithmetic_v<T> {
    ar.Exchange(v);
    return ar;
}
inline CArchive& operator<<(CArchive& ar, const std::string& v) {
    ar.WriteString(v);
    return ar;
}
inline CArchive& operator>>(CArchive& ar, std::string& v) {
    v = ar.ReadString();
    return ar;
}

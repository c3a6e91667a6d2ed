#include "platform/Archive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TextCodec.h"

namespace {
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000;
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFE;
constexpr std::size_t kMaxClassNameLength = 64;
constexpr int kMaxNesting = 256;

// A replaced file keeps its permissions; a new one gets the usual ones of the user's umask.
mode_t PermissionsFor(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
// The file a path names after its symbolic links (a link to a file not yet there included);
// the path itself when it is none, or when the links go round in a circle.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    constexpr int kMaxLinks = 40;  // as the system's own path lookup allows
    std::filesystem::path file = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) return file;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return path;
}
}  // namespace

void ForgetLoadedObject(ArchiveLoadTable& table, std::uint32_t index) {
    if (index < table.entries.size()) table.entries[index].object = nullptr;
}

CArchive::CArchive() : storing_(true) {}

CArchive::CArchive(std::vector<std::uint8_t> bytes)
    : storing_(false), data_(std::move(bytes)), loaded_(std::make_unique<ArchiveLoadTable>()) {}

CArchive::~CArchive() {
    if (!loaded_) return;
    for (const auto& entry : loaded_->entries) {
        if (entry.object) entry.object->loadedBy_ = nullptr;
    }
}

namespace {

// Asks the system to back the buffer with large pages where it can: a project file of many
// megabytes then costs a few page faults instead of one per 4 KiB. Only a hint.
void PreferLargePages(std::vector<std::uint8_t>& buffer) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t end = begin + buffer.capacity();
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = end & ~(kLargePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Fills `piece` from `fd` as far as the file goes; gives the number of bytes read.
std::size_t ReadPiece(int fd, std::span<std::uint8_t> piece) {
    std::size_t got = 0;
    while (got < piece.size()) {
        const ssize_t n = ::read(fd, piece.data() + got, piece.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// Reads up to `size` bytes of `fd` into `bytes` (empty, its room reserved), in pieces of 1 MiB
// through a buffer of its own: the bytes are written once, where they stay.
void ReadWhole(int fd, std::size_t size, std::vector<std::uint8_t>& bytes,
               const CArchive::PieceSeen& seePiece) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    static thread_local std::vector<std::uint8_t> buffer(kPiece);
    while (bytes.size() < size) {
        const std::span<const std::uint8_t> piece(
            buffer.data(),
            ReadPiece(fd, std::span(buffer).first(std::min(kPiece, size - bytes.size()))));
        if (piece.empty()) return;
        if (seePiece) seePiece(piece);
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
}

}  // namespace

CArchive CArchive::OpenForReading(const std::filesystem::path& path, const PieceSeen& seePiece) {
    // Only a regular file: a folder opens as a stream on this system and claims any size, and a
    // pipe's opening waits for a writer.
    struct stat st {};
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const int fd = regular ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        throw ArchiveError("Die Datei " + path.string() + " kann nicht geöffnet werden.");
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.reserve(size);
    } catch (const std::exception&) {
        ::close(fd);
        throw ArchiveError("Fehler beim Lesen von " + path.string() + ".");
    }
    PreferLargePages(bytes);
    ReadWhole(fd, size, bytes, seePiece);
    ::close(fd);
    if (bytes.size() != size) throw ArchiveError("Fehler beim Lesen von " + path.string() + ".");
    return CArchive(std::move(bytes));
}

namespace {

// Writes all of `data` to `fd` and flushes it to the disk.
bool WriteAndSync(int fd, const std::vector<std::uint8_t>& data) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            return false;  // a write that takes nothing would never finish
        }
    }
    return ::fsync(fd) == 0;
}

// `pattern` with its trailing "XXXXXX" replaced by letters and digits drawn at random.
std::string FillPattern(std::string pattern) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Random draws: no state of the program is told by which one comes next.
    static std::mt19937 draw{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i) pattern[i] = kChars[pick(draw)];
    return pattern;
}

// Gives the file without a name that `fd` holds a free name after `pattern` (mkstemp's), for the
// rename that puts it in place. False where it cannot (no /proc, names all taken).
bool NameUnnamedFile(int fd, std::string& pattern) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = FillPattern(pattern);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            pattern = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// The new content in a file without a name in `dir`, named after `pattern` only once all of it
// is on the disk: a save cut short, even by a kill, leaves nothing behind. False (and nothing
// left) where the file system has no files without a name.
bool WriteUnnamedThenName(const std::filesystem::path& dir, const std::vector<std::uint8_t>& data,
                          mode_t mode, std::string& pattern) {
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAndSync(fd, data) && NameUnnamedFile(fd, pattern);
    if (::close(fd) != 0 && ok) {
        std::remove(pattern.c_str());
        ok = false;
    }
    return ok;
}

// The same through a named temporary file, for file systems without unnamed ones.
bool WriteNamedTemporary(const std::vector<std::uint8_t>& data, mode_t mode,
                         std::string& pattern) {
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAndSync(fd, data);
    ok = (::close(fd) == 0) && ok;
    if (!ok) std::remove(pattern.c_str());
    return ok;
}

}  // namespace

void CArchive::SaveTo(const std::filesystem::path& named) const {
    SaveBytesTo(named, data_);
}

void CArchive::SaveBytesTo(const std::filesystem::path& named,
                           const std::vector<std::uint8_t>& bytes) {
    // Through a symbolic link the file it names is replaced; the link stays.
    const std::filesystem::path path = FollowLinks(named);
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    const std::string pattern = (dir / (path.filename().string() + ".XXXXXX")).string();
    const mode_t mode = PermissionsFor(path);
    std::string temp = pattern;
    bool written = WriteUnnamedThenName(dir, bytes, mode, temp);
    if (!written) {
        temp = pattern;
        written = WriteNamedTemporary(bytes, mode, temp);
    }
    if (!written) throw ArchiveError("Fehler beim Schreiben von " + named.string() + ".");
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw ArchiveError("Fehler beim Schreiben von " + named.string() + ".");
    }
}

// --- writing values ---

void CArchive::Reserve(std::size_t bytes) {
    if (!storing_ || bytes <= data_.capacity()) return;
    data_.reserve(bytes);
    PreferLargePages(data_);
}

void CArchive::WriteByte(std::uint8_t v) { data_.push_back(v); }

void CArchive::WriteWord(std::uint16_t v) {
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    data_.insert(data_.end(), bytes, bytes + 2);
}

void CArchive::WriteDword(std::uint32_t v) {
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                  static_cast<std::uint8_t>(v >> 16),
                                  static_cast<std::uint8_t>(v >> 24)};
    data_.insert(data_.end(), bytes, bytes + 4);
}

void CArchive::WriteFloat(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteDword(bits);
}

void CArchive::WriteDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteDword(static_cast<std::uint32_t>(bits));
    WriteDword(static_cast<std::uint32_t>(bits >> 32));
}

void CArchive::WriteBytes(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    data_.insert(data_.end(), p, p + size);
}

void CArchive::WriteString(std::string_view utf8) { WriteRawString(ToSingleByte(utf8)); }

void CArchive::WriteRawString(std::string_view singleByte) {
    const std::size_t len = singleByte.size();
    if (len < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(len));
    } else if (len < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<std::uint16_t>(len));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<std::uint32_t>(len));
    }
    WriteBytes(singleByte.data(), len);
}

void CArchive::WriteCount(std::size_t count) {
    if (count < 0xFFFF) {
        WriteWord(static_cast<std::uint16_t>(count));
    } else {
        WriteWord(0xFFFF);
        WriteDword(static_cast<std::uint32_t>(count));
    }
}

void CArchive::WriteByteArray(const std::vector<std::uint8_t>& bytes) {
    WriteCount(bytes.size());
    WriteBytes(bytes.data(), bytes.size());
}

void CArchive::WritePoint(std::int32_t x, std::int32_t y) {
    WriteLong(x);
    WriteLong(y);
}

void CArchive::WriteRect(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
    WriteLong(left);
    WriteLong(right);
    WriteLong(top);
    WriteLong(bottom);
}

// --- reading values ---

void CArchive::Need(std::size_t size) const {
    if (storing_) throw ArchiveError("archive is not open for reading");
    if (size > Remaining()) throw ArchiveError("unexpected end of data");
}

std::uint8_t CArchive::ReadByte() {
    Need(1);
    return data_[pos_++];
}

std::uint16_t CArchive::ReadWord() {
    Need(2);
    const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t CArchive::ReadDword() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return v;
}

float CArchive::ReadFloat() {
    const std::uint32_t bits = ReadDword();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double CArchive::ReadDouble() {
    const std::uint64_t low = ReadDword();
    const std::uint64_t bits = low | (std::uint64_t{ReadDword()} << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void CArchive::ReadBytes(void* bytes, std::size_t size) {
    Need(size);
    if (size) std::memcpy(bytes, data_.data() + pos_, size);
    pos_ += size;
}

std::size_t CArchive::ReadStringLength(bool& wide) {
    const std::uint8_t b = ReadByte();
    if (b < 0xFF) return b;
    const std::uint16_t w = ReadWord();
    if (w == 0xFFFE) {
        // 16-bit characters follow, after a length prefix of the same form.
        if (wide) throw ArchiveError("malformed string length");
        wide = true;
        return ReadStringLength(wide);
    }
    if (w < 0xFFFF) return w;
    return ReadDword();
}

std::string CArchive::ReadRawString() {
    bool wide = false;
    lastStringUnkept_.clear();
    const std::size_t len = ReadStringLength(wide);
    if (!wide) {
        Need(len);
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), len);
        pos_ += len;
        return s;
    }
    if (len > Remaining() / 2) throw ArchiveError("unexpected end of data");
    std::u16string text(len, u'\0');
    for (auto& c : text) c = ReadWord();
    std::string utf8 = FromUtf16(text);
    std::string bytes = ToSingleByte(utf8);
    if (!FirstUnrepresentable(utf8, kFileCodePage).empty()) lastStringUnkept_ = std::move(utf8);
    return bytes;
}

std::string CArchive::ReadString() { return FromSingleByte(ReadRawString()); }

std::size_t CArchive::ReadCount(std::size_t minBytesPerElement) {
    std::size_t count = ReadWord();
    if (count == 0xFFFF) count = ReadDword();
    if (minBytesPerElement && count > Remaining() / minBytesPerElement) {
        throw ArchiveError("count exceeds the data");
    }
    return count;
}

std::vector<std::uint8_t> CArchive::ReadByteArray() {
    std::vector<std::uint8_t> bytes;
    ReadByteArray(bytes);
    return bytes;
}

void CArchive::ReadByteArray(std::vector<std::uint8_t>& bytes) {
    const std::size_t count = ReadCount(1);
    Need(count);
    const auto* from = data_.data() + pos_;
    bytes.assign(from, from + count);
    pos_ += count;
}

void CArchive::ReadPoint(std::int32_t& x, std::int32_t& y) {
    x = ReadLong();
    y = ReadLong();
}

void CArchive::ReadRect(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                        std::int32_t& bottom) {
    left = ReadLong();
    right = ReadLong();
    top = ReadLong();
    bottom = ReadLong();
}

// --- reserved items ---

// Written as zeros, read over: all of them at once.
void CArchive::ReservedZeros(int n, std::size_t width) {
    if (n <= 0) return;
    const std::size_t size = static_cast<std::size_t>(n) * width;
    if (storing_) {
        data_.insert(data_.end(), size, 0);
    } else {
        Need(size);
        pos_ += size;
    }
}
void CArchive::ReservedBytes(int n) { ReservedZeros(n, 1); }
void CArchive::ReservedWords(int n) { ReservedZeros(n, 2); }
void CArchive::ReservedDwords(int n) { ReservedZeros(n, 4); }
void CArchive::ReservedStrings(int n) {
    for (int i = 0; i < n; ++i) storing_ ? WriteRawString({}) : void(ReadRawString());
}

// --- object references ---

std::uint32_t CArchive::NextIndex() {
    if (mapCount_ >= kMaxMapCount) throw ArchiveError("too many objects");
    return mapCount_++;
}

void CArchive::WriteObject(const CObject* obj) {
    if (!obj) {
        WriteWord(kNullTag);
        return;
    }
    if (auto it = storedObjects_.find(obj); it != storedObjects_.end()) {
        if (it->second < kBigObjectTag) {
            WriteWord(static_cast<std::uint16_t>(it->second));
        } else {
            WriteWord(kBigObjectTag);
            WriteDword(it->second);
        }
        return;
    }
    const CRuntimeClass* cls = obj->GetRuntimeClass();
    if (auto it = storedClasses_.find(cls); it != storedClasses_.end()) {
        if (it->second < kBigObjectTag) {
            WriteWord(static_cast<std::uint16_t>(kClassTag | it->second));
        } else {
            WriteWord(kBigObjectTag);
            WriteDword(kBigClassTag | it->second);
        }
    } else {
        WriteWord(kNewClassTag);
        WriteWord(static_cast<std::uint16_t>(cls->schema));
        const std::size_t nameLen = std::strlen(cls->className);
        WriteWord(static_cast<std::uint16_t>(nameLen));
        WriteBytes(cls->className, nameLen);
        storedClasses_[cls] = NextIndex();
    }
    storedObjects_[obj] = NextIndex();
    const_cast<CObject*>(obj)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadNewClass() {
    const std::uint16_t schema = ReadWord();
    const std::uint16_t nameLen = ReadWord();
    if (nameLen == 0 || nameLen >= kMaxClassNameLength) throw ArchiveError("bad class name");
    std::string name(nameLen, '\0');
    ReadBytes(name.data(), nameLen);
    const CRuntimeClass* cls = CRuntimeClass::FromName(name);
    if (!cls) throw ArchiveError("unknown class " + name);
    if (schema != cls->schema) throw ArchiveError("unsupported schema of class " + name);
    loaded_->entries.push_back({cls, nullptr, false});
    NextIndex();
    return cls;
}

// Reads the tag of a reference. Returns the class of a new object, or null when the tag names
// an object index (null or back-reference), which is left in `tag`.
const CRuntimeClass* CArchive::ReadClassTag(std::uint32_t& tag) {
    const std::uint16_t word = ReadWord();
    if (word == kNewClassTag) return ReadNewClass();
    tag = word == kBigObjectTag ? ReadDword()
                                : ((std::uint32_t{word} & kClassTag) << 16) | (word & ~kClassTag);
    if (!(tag & kBigClassTag)) return nullptr;
    const std::uint32_t classIndex = tag & ~kBigClassTag;
    const auto& entries = loaded_->entries;
    if (classIndex == 0 || classIndex >= entries.size() || entries[classIndex].isObject) {
        throw ArchiveError("class tag names no class");
    }
    return entries[classIndex].cls;
}

// Everything is checked on the table: the object behind an index may have been handed to an
// owner that keeps it, and is touched only once it is known to be alive and shareable.
CObject* CArchive::ReadBackReference(std::uint32_t index, const CRuntimeClass* expected,
                                     bool mayShare) const {
    const auto& entries = loaded_->entries;
    if (index >= entries.size() || !entries[index].isObject) {
        throw ArchiveError("reference to an object not read");
    }
    if (!mayShare) throw ArchiveError("object referenced twice in an owning array");
    if (!entries[index].object) throw ArchiveError("reference to an object no longer there");
    if (!entries[index].cls->IsDerivedFrom(expected)) {
        throw ArchiveError("reference to an object of the wrong class");
    }
    return entries[index].object;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected, bool& isNew, bool mayShare) {
    isNew = false;
    std::uint32_t tag = 0;
    const CRuntimeClass* cls = ReadClassTag(tag);
    if (!cls) return tag == kNullTag ? nullptr : ReadBackReference(tag, expected, mayShare);
    if (!cls->IsDerivedFrom(expected)) {
        throw ArchiveError(std::string("unexpected class ") + cls->className);
    }
    std::unique_ptr<CObject> obj = cls->CreateObject();
    if (!obj) throw ArchiveError(std::string("class cannot be created: ") + cls->className);
    const std::uint32_t index = NextIndex();
    loaded_->entries.push_back({cls, obj.get(), true});
    obj->loadedBy_ = loaded_.get();
    obj->loadIndex_ = index;
    // Nested records recurse; a hostile file must not be able to exhaust the stack.
    if (depth_ >= kMaxNesting) throw ArchiveError("objects nested too deeply");
    ++depth_;
    try {
        obj->Serialize(*this);
    } catch (...) {
        --depth_;
        throw;
    }
    --depth_;
    isNew = true;
    return obj.release();
}

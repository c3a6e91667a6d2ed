#pragma once
// Export of the energy archive that the device transfer reads from a Divo-Zovavez into a text
// file: the ring's 63 entries oldest first, one unsigned number a line, then the archive's time
// stamp and the ring index.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

class Ui;

// Size of the archive buffer of a Divo-Zovavez configuration.
inline constexpr std::size_t kEnergyArchiveBytes = 10000;
// Entries in the archive's ring.
inline constexpr int kEnergyArchiveEntries = 63;

// The archive buffer of one configuration: kEnergyArchiveBytes bytes, all zero until written.
// Few devices ever exchange an archive, so the bytes are held apart and only once something asks
// to write them; reading a buffer never written sees zeros. Copies copy the bytes.
class EnergyArchiveBuffer {
public:
    using Bytes = std::array<std::uint8_t, kEnergyArchiveBytes>;

    EnergyArchiveBuffer() = default;
    EnergyArchiveBuffer(const EnergyArchiveBuffer& other) { *this = other; }
    EnergyArchiveBuffer(EnergyArchiveBuffer&&) noexcept = default;
    EnergyArchiveBuffer& operator=(const EnergyArchiveBuffer& other) {
        if (this != &other) bytes_ = other.bytes_ ? std::make_unique<Bytes>(*other.bytes_) : nullptr;
        return *this;
    }
    EnergyArchiveBuffer& operator=(EnergyArchiveBuffer&&) noexcept = default;
    EnergyArchiveBuffer& operator=(const Bytes& bytes) {
        Writable() = bytes;
        return *this;
    }
    bool operator==(const EnergyArchiveBuffer& other) const { return View() == other.View(); }

    const Bytes& View() const { return bytes_ ? *bytes_ : Zeros(); }
    Bytes& Writable() {
        if (!bytes_) bytes_ = std::make_unique<Bytes>();
        return *bytes_;
    }
    static constexpr std::size_t size() { return kEnergyArchiveBytes; }
    std::uint8_t* begin() { return Writable().data(); }
    std::uint8_t* end() { return begin() + size(); }
    const std::uint8_t* begin() const { return View().data(); }
    const std::uint8_t* end() const { return begin() + size(); }
    std::uint8_t& operator[](std::size_t i) { return Writable()[i]; }
    std::uint8_t operator[](std::size_t i) const { return View()[i]; }

private:
    static const Bytes& Zeros() {
        static const Bytes zeros{};
        return zeros;
    }
    std::unique_ptr<Bytes> bytes_;
};

// The text of the export file, or nothing when the archive's ring index lies outside the ring
// (the device sent something else) or the buffer is too short to hold the ring.
std::optional<std::string> EnergyArchiveText(std::span<const std::uint8_t> archive);

// Writes the archive's text into the file `path` (created, or truncated when it exists) and tells
// the user where it went. A bad ring index writes nothing; a file that cannot be written is
// reported. Returns whether the file was written completely.
bool ExportEnergyArchive(Ui& ui, std::span<const std::uint8_t> archive, const std::string& path);

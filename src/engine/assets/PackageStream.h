// PackageStream: where a package's bytes come from. A package keeps its stream open for as
// long as it is loaded and reads its index and each asset from it on demand, by offset, so
// a stream must be seekable. Reads may come from the main thread and the package worker;
// the package serialises them. The package shares ownership of the stream with whoever
// opened it (the framework's package record), and either may close it.
//
// FilePackageStream reads a plain file; ScrambledPackageStream reads a file whose bytes
// were scrambled by the packing tool with a byte key and a byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace Pellor {

class PackageStream {
public:
    virtual ~PackageStream() = default;
    // Fills `out` from `offset` on and returns the number of bytes delivered: fewer at the
    // end, 0 past it, after Close() or on a read error.
    virtual size_t Read(uint64_t offset, std::span<uint8_t> out) = 0;
    // The stream's real length in bytes.
    virtual uint64_t Size() const = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
    // Names the stream in errors: a file's path.
    virtual const std::string& label() const = 0;
};

class FilePackageStream : public PackageStream {
public:
    // Null, with the reason in `error`, when the file cannot be opened for reading.
    static std::shared_ptr<FilePackageStream> Open(const std::string& path, std::string* error = nullptr);
    ~FilePackageStream() override;

    size_t Read(uint64_t offset, std::span<uint8_t> out) override;
    uint64_t Size() const override { return m_Size; }
    void Close() override;
    bool isOpen() const override;
    const std::string& label() const override { return m_Path; }

protected:
    FilePackageStream(int fd, uint64_t size, std::string path) : m_Fd(fd), m_Size(size), m_Path(std::move(path)) {}
    static int OpenFile(const std::string& path, uint64_t& size, std::string* error);

private:
    mutable std::mutex m_Lock;  // a close never meets a read in progress
    int m_Fd;
    uint64_t m_Size;
    std::string m_Path;
};

// Each delivered byte b becomes b ^ (byteOfs & 0xFF) ^ k, where k is (~byteKey & 0xFF) when
// the key is not 0 and 0 when it is. The mask does not depend on the byte's position, so
// reads at any offset work as in the plain file, and a key and offset of 0 leave the bytes
// unchanged. The framework passes its settings' key and offset.
class ScrambledPackageStream : public FilePackageStream {
public:
    static std::shared_ptr<ScrambledPackageStream> Open(const std::string& path, int32_t byteKey, int32_t byteOfs,
                                                        std::string* error = nullptr);
    size_t Read(uint64_t offset, std::span<uint8_t> out) override;
    int32_t byteKey() const { return m_ByteKey; }
    int32_t byteOfs() const { return m_ByteOfs; }

    // The same transformation in place; applying it twice gives the bytes back, so the
    // packing tool scrambles with it too.
    static void Scramble(std::span<uint8_t> bytes, int32_t byteKey, int32_t byteOfs);
    static uint8_t Mask(int32_t byteKey, int32_t byteOfs);

private:
    ScrambledPackageStream(int fd, uint64_t size, std::string path, int32_t key, int32_t ofs)
        : FilePackageStream(fd, size, std::move(path)), m_ByteKey(key), m_ByteOfs(ofs) {}
    int32_t m_ByteKey;
    int32_t m_ByteOfs;
};

}  // namespace Pellor

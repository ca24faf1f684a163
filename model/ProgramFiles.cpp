#include "model/ProgramFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "model/FileInts.h"
#include "model/ravadEGlobal.h"

namespace tolvar_model {

namespace {

bool ReadInt32At(FILE* file, long offset, int32_t& value) {
    return std::fseek(file, offset, SEEK_SET) == 0 && ReadInt32(file, value);
}

// The type text zero-filled to width, then int32 1 and int32 0.
bool WriteHeader(FILE* file, const char* typeText, size_t width) {
    std::vector<unsigned char> field(width, 0);
    std::memcpy(field.data(), typeText, std::min(width - 1, std::strlen(typeText)));
    return std::fwrite(field.data(), 1, width, file) == width && WriteInt32(file, 1) &&
           WriteInt32(file, 0);
}

// Each record from its own offset, so a bad one cannot shift the ones after it.
template <class Program>
bool LoadRecordAt(FILE* file, long offset, Program& target) {
    return std::fseek(file, offset, SEEK_SET) == 0 && target.Load(file);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

bool IsProtection(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// A new file of a name no other file in folder has, open for writing; -1 (errno set) on
// failure. O_EXCL never opens a file or link that is already there.
int CreateTemporary(int folder, std::string& name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const unsigned seed = static_cast<unsigned>(now.tv_nsec) ^ static_cast<unsigned>(::getpid());
    std::minstd_rand random(seed);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".tolvar-save-";
        for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The hook that tests set to change a file while it is read.
FileReadHook& AfterFileRead() {
    static FileReadHook hook;
    return hook;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Looks for a sound dump's header and data at p; on success, data holds the 383 bytes and
// the result is the position behind them, otherwise 0.
size_t MatchDump(const unsigned char* bytes, size_t size, size_t p, MidiMsg& data) {
    constexpr size_t headerSize = 6;
    if (p > size || size - p < headerSize + SoundData::Size) return 0;
    const unsigned char* h = bytes + p;
    if (h[0] != ManufacturerId || h[1] != ModelId || h[3] != MessageId::SoundDump) return 0;
    const unsigned char* d = h + headerSize;
    if (std::any_of(d, d + SoundData::Size, [](unsigned char c) { return c >= 0x80; })) return 0;
    data.assign(d, d + SoundData::Size);
    return p + headerSize + SoundData::Size;
}

}  // namespace

long RecordSize(int elementType) {
    switch (elementType) {
        case RavadEElement::TypeSound:
            return SoundRecordSize;
        case RavadEElement::TypeMulti:
            return MultiRecordSize;
        case RavadEElement::TypeDrums:
            return DrumsRecordSize;
        default:
            return 0;
    }
}

const char* SingleFileTypeText(int elementType) {
    switch (elementType) {
        case RavadEElement::TypeSound:
            return "ravadE Sound";
        case RavadEElement::TypeMulti:
            return "ravadE Multi";
        default:
            return "ravadE Drums";
    }
}

const char* BankFileTypeText(int elementType) {
    switch (elementType) {
        case RavadEElement::TypeSound:
            return "ravadE Sound Bank";
        case RavadEElement::TypeMulti:
            return "ravadE Multi Bank";
        default:
            return "ravadE Drums Bank";
    }
}

bool SaveFileSafely(const std::string& path, const std::function<bool(FILE*)>& write,
                    SaveError* error) {
    const auto fail = [error](SaveError why) {
        if (error) *error = why;
        return false;
    };
    if (error) *error = SaveError::None;
    // Renaming over a link would put a file in its place; the file it names is replaced.
    std::string target = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) return fail(SaveError::Failed);
        target = real;
        std::free(real);
    }
    // Everything below goes by names relative to the folder: the temporary file's full path
    // may be longer than the longest path the system takes.
    const Descriptor folder(
        ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (folder.fd < 0) return fail(SaveError::Failed);
    const std::string name = NameOf(target);
    struct stat st {};
    const bool exists = ::fstatat(folder.fd, name.c_str(), &st, 0) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return fail(SaveError::Failed);
        if (::faccessat(folder.fd, name.c_str(), W_OK, 0) != 0 || !(st.st_mode & S_IWUSR))
            return fail(SaveError::WriteProtected);
    }
    struct stat folderSt {};
    if (::fstat(folder.fd, &folderSt) != 0) return fail(SaveError::Failed);
    if (!(folderSt.st_mode & S_IWUSR)) return fail(SaveError::FolderWriteProtected);
    if (::faccessat(folder.fd, ".", W_OK, 0) != 0)
        return fail(IsProtection(errno) ? SaveError::FolderWriteProtected : SaveError::Failed);
    std::string temp;
    const int fd = CreateTemporary(folder.fd, temp);
    if (fd < 0)
        return fail(IsProtection(errno) ? SaveError::FolderWriteProtected : SaveError::Failed);
    // A replaced file keeps its permissions; a new one gets those "wb" would give it.
    if (exists) {
        (void)::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlinkat(folder.fd, temp.c_str(), 0);
        return fail(SaveError::Failed);
    }
    bool ok = write(file);
    ok = std::fflush(file) == 0 && ok;
    ok = !std::ferror(file) && ok;
    ok = ::fsync(fd) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = ::renameat(folder.fd, temp.c_str(), folder.fd, name.c_str()) == 0;
    if (!ok) {
        ::unlinkat(folder.fd, temp.c_str(), 0);
        return fail(SaveError::Failed);
    }
    return true;
}

FileRead ReadUnchangedFile(const std::string& fileName, long long limit, bool whole,
                           std::vector<unsigned char>& bytes) {
    bytes.clear();
    FILE* file = OpenRegularFile(fileName.c_str());
    if (!file) return FileRead::Unreadable;
    struct stat before {};
    if (::fstat(::fileno(file), &before) != 0) {
        std::fclose(file);
        return FileRead::Unreadable;
    }
    if (whole && before.st_size > limit) {
        std::fclose(file);
        return FileRead::TooLarge;
    }
    // A whole file one byte past the limit shows that it grew past it while it was read.
    const size_t wanted = size_t(whole ? limit + 1 : limit);
    // Sized once from the file, so the buffer is not grown (and briefly held twice) as it fills.
    bytes.reserve(std::min(size_t(std::max<off_t>(before.st_size, 0)), wanted));
    unsigned char chunk[65536];
    size_t n;
    while (bytes.size() < wanted &&
           (n = std::fread(chunk, 1, std::min(sizeof chunk, wanted - bytes.size()), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    bool readFailed = std::ferror(file) != 0;
    if (const FileReadHook& hook = AfterFileRead()) hook(fileName);
    // The second read must give the same bytes and end where the first ended: a rewrite within
    // one tick of the file system's clock leaves size and time as they were.
    bool same = true;
    if (!readFailed) {
        same = std::fseek(file, 0, SEEK_SET) == 0;
        size_t compared = 0;
        const size_t again = std::min(wanted, bytes.size() + 1);
        while (same && compared < again &&
               (n = std::fread(chunk, 1, std::min(sizeof chunk, again - compared), file)) > 0) {
            same =
                compared + n <= bytes.size() && std::memcmp(chunk, bytes.data() + compared, n) == 0;
            compared += n;
        }
        readFailed = std::ferror(file) != 0;
        same = same && (readFailed || compared == bytes.size());
    }
    struct stat after {};
    const bool unchanged = same && ::fstat(::fileno(file), &after) == 0 && SameFile(before, after);
    std::fclose(file);
    FileRead result = FileRead::Read;
    if (!unchanged)
        result = FileRead::Changed;
    else if (readFailed)
        result = FileRead::Unreadable;
    else if (bytes.size() > size_t(limit))
        result = FileRead::TooLarge;
    if (result != FileRead::Read) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return result;
}

FileReadHook SetFileReadHook(FileReadHook hook) {
    std::swap(AfterFileRead(), hook);
    return hook;
}

FILE* OpenBytes(const std::vector<unsigned char>& bytes) {
    // fmemopen only reads from a stream opened "r"; an empty file still needs a buffer.
    static unsigned char none;
    void* data = bytes.empty() ? &none : const_cast<unsigned char*>(bytes.data());
    return ::fmemopen(data, bytes.size(), "r");
}

long SingleFileSize(int elementType) {
    return SingleTypeTextSize + FileHeaderInts + RecordSize(elementType);
}

long BankFileSize(int elementType, int count) {
    return BankFileRecordsOffset + count * RecordSize(elementType);
}

std::string SuggestedFileName(const std::string& programName) {
    const size_t end = programName.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : programName.substr(0, end + 1);
}

bool WriteSingleProgramFile(FILE* file, const RavadEElement& program) {
    return WriteHeader(file, SingleFileTypeText(program.Type()), SingleTypeTextSize) &&
           program.Save(file);
}

bool ReadSingleProgramFile(FILE* file, RavadEElement& target) {
    return std::fseek(file, SingleTypeTextSize + FileHeaderInts, SEEK_SET) == 0 &&
           target.Load(file);
}

template <class Program>
bool WriteBankFile(FILE* file, int32_t bank, const Program* programs, int32_t count) {
    if (!WriteHeader(file, BankFileTypeText(programs[0].Type()), BankTypeTextSize)) return false;
    if (!WriteInt32(file, bank) || !WriteInt32(file, count)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!programs[i].Save(file)) return false;
    return true;
}

template <class Program>
ProgramsRead ReadBankFile(FILE* file, Program* programs, int32_t bankSize) {
    ProgramsRead result;
    int32_t count = 0;
    if (!ReadInt32At(file, BankFileCountOffset, count) || count <= 0) return result;
    const long recordSize = RecordSize(programs[0].Type());
    result.expected = std::min(count, bankSize);
    for (int32_t k = 0; k < result.expected; ++k)
        result.read += LoadRecordAt(file, BankFileRecordsOffset + k * recordSize, programs[k]);
    return result;
}

template bool WriteBankFile<RavadESound>(FILE*, int32_t, const RavadESound*, int32_t);
template bool WriteBankFile<RavadEMulti>(FILE*, int32_t, const RavadEMulti*, int32_t);
template bool WriteBankFile<RavadEDrums>(FILE*, int32_t, const RavadEDrums*, int32_t);
template ProgramsRead ReadBankFile<RavadESound>(FILE*, RavadESound*, int32_t);
template ProgramsRead ReadBankFile<RavadEMulti>(FILE*, RavadEMulti*, int32_t);
template ProgramsRead ReadBankFile<RavadEDrums>(FILE*, RavadEDrums*, int32_t);

bool WriteAllFile(FILE* file, const unsigned char* globals, const RavadESound* sounds,
                  const RavadEMulti* multis, const RavadEDrums* drumMaps) {
    if (!WriteHeader(file, AllFileTypeText, BankTypeTextSize)) return false;
    if (std::fwrite(globals, 1, AllFileGlobalsSize, file) != size_t(AllFileGlobalsSize))
        return false;
    for (int i = 0; i < AllFileSounds; ++i)
        if (!sounds[i].Save(file)) return false;
    for (int i = 0; i < AllFileMultis; ++i)
        if (!multis[i].Save(file)) return false;
    for (int i = 0; i < AllFileDrumMaps; ++i)
        if (!drumMaps[i].Save(file)) return false;
    return true;
}

ProgramsRead ReadAllFile(FILE* file, unsigned char* globals, RavadESound* sounds,
                         RavadEMulti* multis, RavadEDrums* drumMaps) {
    int32_t firstType = -1, firstLength = -1;
    const bool soundsFollow = ReadInt32At(file, AllFileSoundsOffset, firstType) &&
                              ReadInt32At(file, AllFileSoundsOffset + 4, firstLength) &&
                              firstType == RavadEElement::TypeSound &&
                              firstLength == SoundData::Size;
    unsigned char block[AllFileGlobalsSize];
    if (soundsFollow && std::fseek(file, AllFileGlobalsOffset, SEEK_SET) == 0 &&
        std::fread(block, 1, sizeof block, file) == sizeof block) {
        for (long i = 0; i < AllFileGlobalsSize; ++i)
            globals[i] = std::min<unsigned char>(block[i], 0x7F);
    }
    ProgramsRead result;
    result.expected = AllFileSounds + AllFileMultis + AllFileDrumMaps;
    for (int i = 0; i < AllFileSounds; ++i)
        result.read += LoadRecordAt(file, AllFileSoundsOffset + i * SoundRecordSize, sounds[i]);
    for (int i = 0; i < AllFileMultis; ++i)
        result.read += LoadRecordAt(file, AllFileMultisOffset + i * MultiRecordSize, multis[i]);
    for (int i = 0; i < AllFileDrumMaps; ++i)
        result.read += LoadRecordAt(file, AllFileDrumsOffset + i * DrumsRecordSize, drumMaps[i]);
    return result;
}

namespace {

// Calls found(data) with the 383 data bytes of every sound dump, in file order.
template <class Found>
void ForEachSoundDump(const unsigned char* bytes, size_t size, Found&& found) {
    MidiMsg data;
    size_t pos = 0;
    while (pos < size) {
        const unsigned char* f0 =
            static_cast<const unsigned char*>(std::memchr(bytes + pos, SysExStart, size - pos));
        if (!f0) break;
        const size_t start = static_cast<size_t>(f0 - bytes) + 1;
        // A raw dump first; in a MIDI file the event's length (at most 4 bytes) comes between.
        size_t end = MatchDump(bytes, size, start, data);
        if (!end) {
            size_t p = start;
            for (int n = 0; n < 4 && p < size; ++n)
                if (!(bytes[p++] & 0x80)) {
                    end = MatchDump(bytes, size, p, data);
                    break;
                }
        }
        if (end) {
            found(data);
            pos = end;
        } else {
            pos = start;
        }
    }
}

// The whole file, unless it is larger than SoundFileMaxSize.
SoundFileRead ReadSoundFileBytes(FILE* file, std::vector<unsigned char>& out) {
    struct stat st {};
    if (!file || ::fstat(::fileno(file), &st) != 0) return SoundFileRead::Failed;
    if (st.st_size > SoundFileMaxSize) return SoundFileRead::TooLarge;
    out.clear();
    // Sized once from the file, so the buffer is not grown (and briefly held twice) as it fills.
    out.reserve(static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // The file may have grown since it was measured.
        if (out.size() + n > size_t(SoundFileMaxSize)) return SoundFileRead::TooLarge;
        out.insert(out.end(), chunk, chunk + n);
    }
    return std::ferror(file) ? SoundFileRead::Failed : SoundFileRead::Read;
}

}  // namespace

std::vector<MidiMsg> FindSoundDumps(const unsigned char* bytes, size_t size) {
    std::vector<MidiMsg> found;
    ForEachSoundDump(bytes, size, [&](const MidiMsg& data) { found.push_back(data); });
    return found;
}

SoundFileRead ReadSoundFile(FILE* file, std::vector<RavadESound>& sounds) {
    sounds.clear();
    std::vector<unsigned char> bytes;
    const SoundFileRead result = ReadSoundFileBytes(file, bytes);
    if (result == SoundFileRead::Read) ReadSoundDumps(bytes, sounds);
    return result;
}

void ReadSoundDumps(const std::vector<unsigned char>& bytes, std::vector<RavadESound>& sounds) {
    sounds.clear();
    // Counted first, so the sounds are made in place and never moved to a larger array.
    size_t count = 0;
    ForEachSoundDump(bytes.data(), bytes.size(), [&](const MidiMsg&) { ++count; });
    sounds.reserve(count);
    ForEachSoundDump(bytes.data(), bytes.size(), [&](const MidiMsg& data) {
        sounds.emplace_back(nullptr);
        sounds.back().SetData(data);
    });
}

}  // namespace tolvar_model

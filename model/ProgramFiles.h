#pragma once
// Program files: single programs (.qss/.qsm/.qsd), banks (.qsb/.qmb/.qdb), the whole memory
// (.mqa), and sound dumps taken out of MIDI and SysEx files.
//
// Every file starts with a type text in a zero-filled field (32 bytes in single-program files,
// 256 in bank and whole-memory files), then int32 1 and int32 0; integers are little-endian and
// programs are element records (RavadEElement::Save/Load). Readers ignore the header and read
// each record at its own fixed offset, so a damaged record costs only its own program; a record
// of the wrong type or length, or one cut short, leaves its program as it was. A load reads its
// file into memory (ReadUnchangedFile) and hands the readers a stream over those bytes
// (OpenBytes).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/RavadEElement.h"

namespace tolvar_model {

constexpr long SingleTypeTextSize = 32;
constexpr long BankTypeTextSize = 256;
constexpr long FileHeaderInts = 8;  // int32 1, int32 0

constexpr long SoundRecordSize = 8 + SoundData::Size;
constexpr long MultiRecordSize = 8 + MultiData::Size;
constexpr long DrumsRecordSize = 8 + DrumMapData::Size;
// The record size of an element type (RavadEElement::ElementType); 0 for any other number.
long RecordSize(int elementType);

// Bank files: header, int32 bank, int32 count, then count records.
constexpr long BankFileBankOffset = BankTypeTextSize + FileHeaderInts;
constexpr long BankFileCountOffset = BankFileBankOffset + 4;
constexpr long BankFileRecordsOffset = BankFileCountOffset + 4;

// Whole-memory file: header, the 200 global bytes, 300 sounds, 100 multis, 20 drum maps.
constexpr int AllFileSounds = 300;
constexpr int AllFileMultis = 100;
constexpr int AllFileDrumMaps = 20;
constexpr long AllFileGlobalsOffset = BankTypeTextSize + FileHeaderInts;
constexpr long AllFileGlobalsSize = GlobalParamsSize;
constexpr long AllFileSoundsOffset = AllFileGlobalsOffset + AllFileGlobalsSize;
constexpr long AllFileMultisOffset = AllFileSoundsOffset + AllFileSounds * SoundRecordSize;
constexpr long AllFileDrumsOffset = AllFileMultisOffset + AllFileMultis * MultiRecordSize;
constexpr long AllFileSize = AllFileDrumsOffset + AllFileDrumMaps * DrumsRecordSize;

// The type texts by element type (0 sound, 1 multi, 2 drum map).
const char* SingleFileTypeText(int elementType);
const char* BankFileTypeText(int elementType);
inline constexpr const char* AllFileTypeText = "ravadE All";

// WriteProtected: the file; FolderWriteProtected: the folder the file is (or would be) in.
enum class SaveError { None, WriteProtected, FolderWriteProtected, Failed };

// Writes through a temporary file in the target's folder, flushed and synced, and renames it
// over the target only when write returned true and every byte reached the disk; on any
// failure the old file is left as it was and the result is false (why in *error, if given).
// - A symbolic link is followed: the file it names is replaced, in that file's folder, and the
//   link stays. A link to nothing is not written through.
// - An existing file the user may not write is write-protected and not replaced. Root may
//   write anything, so a file without its owner's write bit counts as protected for every
//   user: chmod u-w protects a file the same way whoever saves.
// - A folder the user may not write, or one without its owner's write bit (as for files), is
//   write-protected: neither a new file nor a replaced one can be put in it.
// - Only regular files are replaced.
// - The target's name gets a new file: other hard links to the old one keep the old contents.
// - The temporary file is made and renamed by names relative to the open folder, so any path
//   that could be opened for writing can be saved, however close it is to PATH_MAX.
bool SaveFileSafely(const std::string& path, const std::function<bool(FILE*)>& write,
                    SaveError* error = nullptr);

// How many programs a load read, of those the file declares (1 for a single-program file, a
// bank file's count up to the bank's size, the 420 of a whole-memory file).
struct ProgramsRead {
    int read = 0;
    int expected = 0;
};

// How a load's read of its file went.
enum class FileRead { Read, Unreadable, Changed, TooLarge };

// Reads the file into bytes, before a load changes anything: its first limit bytes (the
// readers look no further), or with whole the whole file, which is TooLarge (and left unread)
// when longer than limit. Changed when the file was rewritten meanwhile, so that the bytes may
// mix two versions: a second read gives other bytes, or the file's size or modification time
// after the reads differ from before them. The second read catches a rewrite within one tick of
// the file system's clock, which leaves the time as it was. Only regular files are read
// (OpenRegularFile); anything else, or a read error, is Unreadable.
FileRead ReadUnchangedFile(const std::string& fileName, long long limit, bool whole,
                           std::vector<unsigned char>& bytes);

// Test seam: called with the file's name between ReadUnchangedFile's first read and its second
// one. Returns the hook it replaces.
using FileReadHook = std::function<void(const std::string& fileName)>;
FileReadHook SetFileReadHook(FileReadHook hook);

// A read-only stream over bytes for the readers below; bytes must outlive it unchanged.
FILE* OpenBytes(const std::vector<unsigned char>& bytes);

// How far into a file of elementType the readers look: a single-program file, or a bank file of
// count programs.
long SingleFileSize(int elementType);
long BankFileSize(int elementType, int count);

// The file name a save dialog proposes for a program: its name without the blanks that pad it
// to the field's length.
std::string SuggestedFileName(const std::string& programName);

bool WriteSingleProgramFile(FILE* file, const RavadEElement& program);
// The record at offset 40 into target; the header is not looked at. True when it was taken.
bool ReadSingleProgramFile(FILE* file, RavadEElement& target);

// bank: the number written into the file's bank field; programs: the bank's count programs in
// slot order.
template <class Program>
bool WriteBankFile(FILE* file, int32_t bank, const Program* programs, int32_t count);
// Loads min(count, bankSize) records into programs[0...]; a negative count, or a file too short
// to hold the count field, loads nothing and expects nothing. The file's bank field is ignored.
template <class Program>
ProgramsRead ReadBankFile(FILE* file, Program* programs, int32_t bankSize);

bool WriteAllFile(FILE* file, const unsigned char* globals, const RavadESound* sounds,
                  const RavadEMulti* multis, const RavadEDrums* drumMaps);
// Each program's record; the globals all or nothing (a byte above 127 as 127), and only from a
// file whose first sound record has a sound record's type and length: the 200 bytes have no
// check of their own, and any file long enough would otherwise give them.
ProgramsRead ReadAllFile(FILE* file, unsigned char* globals, RavadESound* sounds,
                         RavadEMulti* multis, RavadEDrums* drumMaps);

// The data (383 bytes) of every sound dump in bytes, in file order. A dump is F0, in a MIDI
// file optionally the event's variable-length size, 3E 10 <device> 10 <bank> <number>, then 383
// bytes below 0x80; after a candidate that is not one, the search goes on right behind its F0.
std::vector<MidiMsg> FindSoundDumps(const unsigned char* bytes, size_t size);

// No MIDI or SysEx file of sounds comes near this size (the whole memory as dumps is about
// 160 KiB); a larger file is refused rather than read whole into memory.
constexpr long long SoundFileMaxSize = 64LL * 1024 * 1024;
enum class SoundFileRead { Read, TooLarge, Failed };
// The sounds of every sound dump in the file (as FindSoundDumps finds them), in file order,
// built from their data alone. Memory at its peak: the file's bytes and the sounds found.
SoundFileRead ReadSoundFile(FILE* file, std::vector<RavadESound>& sounds);
// The same from bytes already read.
void ReadSoundDumps(const std::vector<unsigned char>& bytes, std::vector<RavadESound>& sounds);

}  // namespace tolvar_model

// Zip archives for the native-library patcher: unpacking an archive (file or bytes) into a folder,
// and writing one file or a folder tree into a new archive. Static; any thread, one call at a time
// per target. Unpacking never writes outside the target folder and stops at a size limit.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class ZipHelper {
 public:
  // Upper bound of the bytes one unpack may write; an archive above it fails (a setting: the patch
  // archives of a release are far below it, a hostile one must not fill the storage).
  static inline uint64_t MaxUnpackedSize = 1ull << 30;

  // Unpacks every file entry into strDirectory (the current folder when empty; a "/" is added when
  // missing), creating the folders the names ask for. With overWrite false an existing file stays.
  // Entries whose name is absolute, has a "." or ".." segment or a backslash, and link entries are
  // not written (an error line each). Throws std::runtime_error when the archive cannot be read, a
  // file cannot be written, or the unpacked bytes pass MaxUnpackedSize. The password is not used:
  // the patch archives are not enciphered.
  static void UnZip(const std::string& zipedFile, const std::string& strDirectory, const std::string& password,
                    bool overWrite);
  static void UnZipBytes(std::span<const uint8_t> zipedContent, const std::string& strDirectory,
                         const std::string& password, bool overWrite);

  // One file into a new archive under filePathInZip, deflated at compressionLevel (0 to 9). Throws
  // std::runtime_error("file not exist: " + path) for a missing file, and on write errors.
  static void ZipFile(const std::string& fileToZip, const std::string& filePathInZip, const std::string& zipedFile,
                      int compressionLevel);
  // One file, named after the part of its path behind the last "/", level 5.
  static void ZipFile(const std::string& fileToZip, const std::string& zipedFile);
  // Every file below the folder, named relative to it with "/" between levels.
  static void ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile);
};

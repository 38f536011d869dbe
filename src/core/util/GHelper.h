// GHelper: the framework's static toolbox. File and folder operations that log their
// failures instead of passing them on (three say otherwise), text splitting, tolerant
// parsing of numbers, booleans and colours, the text arithmetic of the UI clock labels, MD5
// digests, guarded delegate calls, array helpers and the byte scrambling that settings
// files and the asset table are read with. Framework code only; scripts do not see it.
// No state: the few scratch buffers are per thread, so every operation runs on any thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/util/Delegates.h"
#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

using Bytes = std::vector<uint8_t>;

class GHelper {
public:
    // ---- files and folders ------------------------------------------------------------
    static bool VX_FileExist(const std::string& path);
    static bool VX_CheckFileExists(const std::string& filePath);
    static bool VX_FolderExist(const std::string& path);
    // When missing and createWhileNull, makes it with its missing parents (false, logged,
    // when that fails).
    static bool VX_FolderExist(const std::string& path, bool createWhileNull);
    // Makes the folder with its missing parents; a failure is thrown to the caller.
    static void VX_CreateDirectory(const std::string& dirPath);
    // Files first, then each sub-folder the same way, then the folder. True also when it
    // did not exist. A level that fails logs it and gives false; the level above goes on.
    // A link to a folder is removed as a link; what it points at is left alone.
    static bool VX_DeleteFolder(const std::string& path);
    static bool VX_DeleteFolderDI(const std::filesystem::path& folder);
    // True at once when the source is missing. Copies the files, then each sub-folder the
    // same way. A level that fails logs it and stops; the result is false when any level
    // failed. A destination inside the source is refused (logged, false); links to
    // folders are not followed.
    static bool VX_CopyFolder(const std::string& SourcePath, const std::string& DestinationPath, bool overwrite);
    // Calls invokeMethod with the path of each file, then walks each sub-folder: a folder's
    // files before its sub-folders, each list in name order. A failure (the callback's
    // too) is logged and ends that folder's walk. Links to folders are not followed.
    static void VX_ForeachFloder(const std::string& pathDirectory, const DelegateStringMethod& invokeMethod);
    static std::string VX_GetDirectoryName(const std::string& path);
    // When the source exists, copies it over the target; a failure is thrown.
    static void VX_CopyFile(const std::string& strForm, const std::string& strTo);
    // Deletes the file when it exists; a failure is thrown.
    static void VX_DeleteFile(const std::string& filePath);
    // The content as UTF-8 (a leading byte-order mark skipped, invalid bytes replaced);
    // "" when it cannot be read (logged).
    static std::string VX_OpenFileString(const std::string& filePath);
    // Appends, or replaces the file through a synced temporary file. A file this call
    // starts begins with the UTF-8 byte-order mark. False (logged) on failure.
    static bool VX_SaveFileString(std::string_view context, bool append, const std::string& filePath);
    // Nothing for null bytes or an empty path; else the file holds exactly the bytes
    // (written to a temporary file, synced and renamed). Failures are logged.
    static void VX_WriteBytesToFile(const Bytes* bytes, const std::string& outPath);
    // None when the file is missing or cannot be read (the latter logged).
    static std::optional<Bytes> VX_LoadFileByte(const std::string& filePath);
    // A file packed with the application; none when there is no such file or it is empty.
    static std::optional<Bytes> VX_LoadAndroidAssetFile(const std::string& filepath);
    // "a/b/c.png" with "x_" gives "a/b/x_c.png"; "c.png" gives "x_c.png".
    static std::string VX_InsertFilePrefix(const std::string& filePth, std::string_view prefix);
    // 32 upper-case hexadecimal digits.
    static std::string VX_GetMD5HashFromString(std::string_view str);
    // 32 lower-case hexadecimal digits; "" when the file is missing or unreadable (logged).
    static std::string VX_GetMD5HashFromFile(const std::string& fileName);

    // ---- texts (one-character separators, ordinal comparisons) -----------------------
    // Nothing at all, the list left as it is, for an empty param. Else the list holds the
    // pieces between separators; empty ones stay, but for one after a trailing separator.
    static void VX_SplitString(std::string_view param, std::vector<std::string>& outlist, char split);
    // The same pieces; empty for an empty param.
    static std::vector<std::string> VX_SplitString(std::string_view param, char split);
    // Split, then padded with empty texts up to count pieces (more pieces stay). Nothing
    // for count <= 0 or an empty param.
    static void VX_SplitStringWithCount(std::string_view param, int count, std::vector<std::string>& outlist,
                                        char split);
    static std::vector<std::string> VX_SplitStringWithCount(std::string_view param, int count, char split);
    // Whether any piece of the mask occurs in pattern; an empty piece always does.
    static bool VX_CheckStringMask(std::string_view strMask, std::string_view pattern, char split);
    static bool VX_ExistString(std::string_view str, std::string_view pattern);
    // The part before the first "_"; "" when there is none.
    static std::string VX_GetNamePrefix(std::string_view name);
    // The first character of t_char before each character of t_str; an empty t_char
    // throws std::invalid_argument.
    static std::string VX_InsertStringBetweenChar(std::string_view t_str, std::string_view t_char);
    // Each "<expression>" replaced by its value.
    static std::string VX_ParseTextArithmetic(std::string_view text);
    // Left to right, without precedence or brackets: "2+3*4" is 20.
    static double VX_ParseArithmeticValue(std::string_view text);

    // ---- numbers, booleans, colours -----------------------------------------------------
    // "." is the decimal point and "," separates thousands, whatever the locale.
    static int32_t VX_ParseInt(std::string_view val);
    static float VX_ParseFloat(std::string_view val);
    // False for "", "0", "false", "False" and "FALSE"; true for anything else ("no" too).
    static bool VX_ParseBool(std::string_view val);
    // Four decimal places, cut toward zero.
    static float ShortFloat(float v);
    // 0xRRGGBBAA.
    static Pellor::Color VX_IntToColor(int32_t v);
    static int32_t VX_ColorToInt(Pellor::Color color);
    // One hexadecimal digit: 0-9, a-f and A-F give 0 to 15, later letters 15, the signs
    // between "9" and "A" 9, anything below "0" 0.
    static int VX_ParseCharToByte(char a);
    // "RRGGBBAA"; a shorter text keeps the rest of "000000FF", digits past the eighth are
    // ignored.
    static Pellor::Color32 VX_VX_ParseStringToColor32(std::string_view value);
    static Pellor::Color VX_ParseStringToColor(std::string_view value);

    // ---- bytes, arrays, calls, time ---------------------------------------------------
    // XORs every byte with the low byte of ~key; nothing for key 0. Its own inverse.
    static void VX_BytesKey(std::span<uint8_t> buffer, uint32_t key);
    // The same with the low byte of ofs itself; nothing for ofs 0.
    static void VX_BytesOfs(std::span<uint8_t> buffer, uint32_t ofs);
    static std::optional<Bytes> VX_BytesCopy(const Bytes* buffer);
    // Appends target; nothing for a null target.
    template <typename T>
    static void VX_AddItemToArray(std::vector<T>& source, const T& target) {
        if (IsMissing(target)) return;
        source.push_back(target);
    }
    // Removes every element equal to target; nothing for a null target.
    template <typename T>
    static void VX_RemoveItemToArray(std::vector<T>& source, const T& target) {
        if (IsMissing(target)) return;
        source.erase(std::remove(source.begin(), source.end(), target), source.end());
    }
    // Calls the callback when there is one; what it throws is logged, not passed on.
    static void VX_SafeCallDelegate(const DelegateEntity& method, EntityObject* entity);
    static void VX_SafeCallDelegate(const DelegateObject& method, Pellor::Object* obj);
    static void VX_SafeCallDelegate(const DelegateMethod& method, const Pellor::Value& obj);
    static void VX_SafeCallDelegate(const DelegateVoid& method);
    // Adds step to tick; true, with tick back at 0, once the sum reaches duration.
    static bool VX_TickTime(float& tick, float duration, float step);
    // The layer of the object and of its active descendants; nothing for null.
    static void VX_BatchSetLayer(Pellor::SceneObject* target, int layer);

private:
    // Null pointers, handles whose target is gone, and empty shared pointers or callbacks.
    template <typename T>
    static bool IsMissing(const T& v) {
        if constexpr (std::is_pointer_v<T>)
            return v == nullptr;
        else if constexpr (requires { v.IsNull(); })
            return v.IsNull();
        else if constexpr (!std::is_arithmetic_v<T> && !std::is_enum_v<T> && std::is_constructible_v<bool, const T&>)
            return !static_cast<bool>(v);
        else
            return false;
    }
};

}  // namespace Varnix

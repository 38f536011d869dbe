// DVBoardSystem: the console's System board, owned by ConsoleView: paths and device, frame
// rate and time scale, collections, the settings texts, persistent data, pool counts, the
// file and UDP log writers (made here, on a tester's request), and the console switches.
#pragma once

#include <string>
#include <vector>

#include "console/IDebugViewBoard.h"

namespace Varnix {

class IWriter;

class DVBoardSystem final : public IDebugViewBoard {
public:
    static constexpr int TAG_INFO = 0;
    static constexpr int TAG_GC = 1;
    static constexpr int TAG_GLOBAL_SETTING = 3;
    static constexpr int TAG_USER_SETTING = 4;
    static constexpr int TAG_PDATA = 5;
    static constexpr int TAG_PCACHE = 6;
    static constexpr int TAG_DWRITER = 7;
    static constexpr int TAG_TIMEFRAME = 9;
    static constexpr int TAG_CONSOLE = 10;

    void VX_DrawInfo(const Pellor::Rect& rect) override;
    void VX_DrawDetail(const Pellor::Rect& rect) override;
    int currentTag() const { return m_CurrentTag; }

    // A settings text with the values of the package keys hidden.
    static std::string VX_MaskSecrets(const std::string& settingsText);
    // The Debug Writer's two actions: each adds a new writer to the logger, or logs why not.
    static void VX_AddFileWriter(const std::string& file);
    static void VX_AddUdpWriter(const std::string& target);
    // Every writer made so far, oldest first; they stay for the process's life.
    static std::vector<IWriter*> VX_MadeWriters();

private:
    void VX_DrawTagInfo();
    void VX_DrawTagGC();
    void VX_DrawGlobalSettings();
    void VX_DrawUserSettings();
    void VX_DrawPDataInfo();
    void VX_DrawPoolCache();
    void VX_DrawDebugWriter();
    void VX_DrawTimeFrame();
    void VX_DrawConsole();

    int m_CurrentTag = 0;
};

}  // namespace Varnix

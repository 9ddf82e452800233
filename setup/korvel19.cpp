// korvel19: the sound-card setup. A guide figure tells the user which card "korvelta.cfg"
// describes; if that is wrong, a menu and three typed numbers describe the card anew. The
// record is always written back, unless an entry fails to convert.
#include <cstdint>
#include <string>

#include "pc/bios_keyboard.h"
#include "pc/boot.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "runtime/video.h"
#include "setup/setup_screen.h"
#include "setup/setup_text.h"
#include "soundkit/card_record.h"

namespace {

constexpr uint8_t kExitDone = 0;
constexpr uint8_t kExitNoConfiguration = 1;
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr size_t kMaxEntryLength = 255;  // a string's length byte

constexpr uint32_t kGreetingHundredths = 300;
constexpr uint32_t kLookedAroundHundredths = 500;
constexpr uint32_t kFoundOutHundredths = 400;
constexpr uint32_t kCardSentenceHundredths = 600;
constexpr uint32_t kPauseHundredths = 50;

constexpr int kMenuX = 5;
constexpr int kMenuTitleY = 5;
constexpr int kMenuFirstY = 16;
constexpr int kMenuLineSpacing = 11;
constexpr int kQuestionY = 49;
constexpr int kPortQuestionX = 2;
constexpr int kChannelQuestionX = 24;

// The one record of the program: main reads it from the file, the menu and the typed answers
// change it in place, and main writes it back.
soundkit::CardRecord Card;

char ReadKey() {
    // The BIOS gives the character in the low byte and the scan code in the high byte, which is
    // dropped here.
    return static_cast<char>(pc::bios_read_key() & 0xFF);
}

bool IsEntryCharacter(char c) {
    // Capitals A to F pass for decimal questions too, so an "A" typed as an IRQ is shown and then
    // fails in ConvertNumber.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

uint16_t ReadNumber(bool hexadecimal) {
    std::string entry;
    char key = 0;
    do {
        key = ReadKey();
        if (IsEntryCharacter(key) && entry.size() < kMaxEntryLength) {
            entry.push_back(key);
        } else if (key == kBackspace && !entry.empty()) {
            entry.pop_back();
        }
        // The text is drawn with transparent pixels, so the line is restored from the background
        // first; otherwise a character removed by backspace would stay visible.
        runtime::WaitRetrace();
        setup::RedrawEntryLine();
        setup::DrawText(setup::kEntryX, setup::kEntryY, entry);
    } while (key != kEnter);
    // The "$" prefix selects base 16, so "220" typed as a port becomes 544. Enter on an empty
    // entry fails in either base.
    const auto value = setup::ConvertNumber(hexadecimal ? "$" + entry : entry);
    if (!value) {
        pc::console_write_line("Conversion error");
        // The program ends before WriteCardFile is reached, so the configuration file keeps its
        // old contents.
        pc::dos_terminate(kExitDone);
    }
    return *value;
}

void ShowIntroduction() {
    setup::ShowLine("Hi. My name is Doriat Vuskel.", kGreetingHundredths);
    setup::ShowLine("I've been looking around in your computer a bit,", kLookedAroundHundredths);
    setup::ShowLine("and I have found out you have", kFoundOutHundredths);
    setup::ShowLine(setup::CardSentence(Card), kCardSentenceHundredths);
}

// Returns the menu key, '1'..'9'.
char ChooseCard() {
    // The no-sound choice has no preset to set an id later, so this value is what gets written for
    // it.
    Card.id = soundkit::kNoCard;
    setup::DrawText(kMenuX, kMenuTitleY, "Then what do you have ?");
    int y = kMenuFirstY;
    for (const setup::Preset& preset : setup::Presets()) {
        setup::DrawText(kMenuX, y, preset.menu_line);
        y += kMenuLineSpacing;
    }
    // After eight presets from row 16 in steps of 11, this line lands on row 104.
    setup::DrawText(kMenuX, y, setup::kNoSoundMenuLine);
    for (;;) {
        const char key = ReadKey();
        if (key >= '1' && key <= setup::kNoSoundChoice) {
            return key;
        }
    }
}

// Draws a question, takes the answer and wipes the entry.
uint16_t Ask(int x, const char* question, bool hexadecimal) {
    setup::DrawText(x, kQuestionY, question);
    const uint16_t value = ReadNumber(hexadecimal);
    // Wipes the typed number only; the question stays up until the message band is redrawn.
    setup::RedrawEntryBand();
    return value;
}

void WipeQuestion() {
    runtime::WaitRetrace();
    setup::RedrawMessageBand();
    setup::WaitHundredths(kPauseHundredths);
}

void DescribeCard(const setup::Preset& preset) {
    // The preset goes in first, and the three answers then replace its port, IRQ and DMA.
    setup::ApplyPreset(Card, preset);
    runtime::WaitRetrace();
    // The menu reaches down across the figure, so wiping the message band alone would leave parts
    // of it behind.
    setup::RedrawWholeScreen();
    setup::WaitHundredths(kPauseHundredths);

    Card.port = Ask(kPortQuestionX, "What is the BasePort of your card ?", true);
    WipeQuestion();
    Card.irq =
        static_cast<uint8_t>(Ask(kChannelQuestionX, "What is the IRQ of your card ?", false));
    WipeQuestion();
    // This last question is wiped by main's RedrawMessageBand.
    Card.dma =
        static_cast<uint8_t>(Ask(kChannelQuestionX, "What is the DMA of your card ?", false));
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    // Read before the screen is started, so the failure messages appear in text mode.
    if (!soundkit::ReadCardFile(Card)) {
        pc::console_write_line("Configuration file not found !");
        pc::console_write_line("demo halted.");
        pc::dos_terminate(kExitNoConfiguration);
    }
    setup::LoadScreenResources();
    setup::StartScreen();
    ShowIntroduction();

    setup::DrawText(setup::kMessageX, setup::kMessageY, "Is this correct ?");
    // Keys pressed during the introduction have been thrown away by its waits, so this takes a new
    // one. Anything but "n" or "N" accepts the card.
    const char answer = setup::UpCase(ReadKey());
    setup::RedrawMessageBand();
    if (answer == 'N') {
        const char choice = ChooseCard();
        if (const setup::Preset* preset = setup::FindPreset(choice)) {
            DescribeCard(*preset);
        }
    }

    setup::RedrawMessageBand();
    soundkit::WriteCardFile(Card);
    // The fade works on a palette buffer that ReleaseScreen empties, so it has to come first.
    setup::FadeOutScreen();
    setup::ReleaseScreen();
    pc::dos_terminate(kExitDone);
}

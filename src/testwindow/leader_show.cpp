// Showing a clip: caption, answer control and picture.
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/format_text.h"
#include "storage/packer.h"
#include "testwindow/leader.h"

namespace kvizor {
namespace {

// Gives the variant's compressed picture back when the showing is over,
// also when it fails.
class PictureRelease {
 public:
  // Holds a reference, so the variant must outlive this object. Copying is ruled out so that one
  // object answers for one release.
  explicit PictureRelease(TQues& variant) : variant_(variant) {}
  ~PictureRelease() { variant_.Picture = TMemoryStream{}; }
  PictureRelease(const PictureRelease&) = delete;
  PictureRelease& operator=(const PictureRelease&) = delete;

 private:
  TQues& variant_;
};

}  // namespace

void TLeader::ShowClip(std::int32_t clip) {
  // Emptied first, so an error further down leaves a blank area and not the previous task's
  // picture under a new caption.
  view_.ClearPicture();
  // A position below 1 shows the first page of the bar; position 21 gives page 20.
  state_.bar_page = state_.position < 1 ? 0 : (state_.position - 1) / 20 * 20;
  RefreshJumpBar();
  if (clip == 0) {
    view_.ShowCaption("Тест - Инструкция"_cp);
    ShowPicture(master_.Bank.Director);
    return;
  }
  view_.ShowCaption("Тест"_cp +
                    FormatText(" - Представлено заданий %d из %d"_cp, clip, master_.Bank.Counter));
  ShowTask(clip);
}

void TLeader::ShowTask(std::int32_t clip) {
  TManual& store = master_.Manual;
  const std::string section = Clip(clip);
  const std::int32_t task = store.ReadInteger(section, "Task", 0);
  // Task numbers are stored from 1, and a missing entry reads as 0, so it fails here like any
  // number out of range. The index below relies on RaiseCannot not returning.
  if (task < 1 || task > master_.Bank.Counter ||
      task > static_cast<std::int32_t>(master_.Bank.Tasks.size()))
    RaiseCannot("найти в тесте"_cp, FormatText("задание %d."_cp, task));
  TTask& entry = *master_.Bank.Tasks[task - 1];
  const std::int32_t ques = store.ReadInteger(section, "Ques", 0);
  if (ques < 1 || ques > static_cast<std::int32_t>(entry.Variants.size()))
    RaiseCannot("найти в тесте"_cp, FormatText("задание %d вариант %d."_cp, task, ques));
  state_.type_bits = store.ReadInteger(section, "TypeID", 0);
  const AnswerSetup setup =
      SetUpAnswer(store.ReadInteger(section, "SortID", 0), state_.type_bits, state_.response);
  radio_ = setup.radio;
  check_ = setup.check;
  view_.ShowAnswer(setup);

  TQues& variant = *entry.Variants[ques - 1];
  // Created before LoadQues, so whatever the loading put into the variant is dropped on every way
  // out of the method, after the picture has been decoded and handed to the view.
  PictureRelease release(variant);
  if (!master_.Bank.LoadQues(master_.TestFile, variant))
    RaiseCannot("открыть тест"_cp, Cp1251FromUtf8(master_.TestFile));
  ShowPicture(variant.Picture.bytes);
}

void TLeader::ShowPicture(const std::string& compressed) {
  // No picture is not an error: the area stays as ClearPicture left it.
  if (compressed.empty()) return;
  TMemoryStream unpacked;
  RgbaImage image;
  // The order matters: the bitmap is decoded only after the block has been unpacked, and a failure
  // of either ends in the same message.
  if (!DecompressBlock(compressed.data(), compressed.size(), unpacked) ||
      !DecodeBitmap(unpacked.bytes, image))
    RaiseCannot("показать задание"_cp);
  MakeBottomLeftTransparent(image);
  view_.ShowPicture(image);
}

}  // namespace kvizor

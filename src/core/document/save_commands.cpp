/*
 * Carries out saving for the main window and reports the outcome through the editor. SpeicheFile,
 * ExportFile and ueberpruefeobsave all lead to SaveFile, which asks about clipping, tests the
 * target, brings fields and computed blocks up to date, gathers a SaveInput and hands it to
 * wavedit::WriteWaveFile. Document state comes from wavedit::S() and tevral::W1(), while window
 * work goes through one shared SaveHooks object whose empty entries are skipped or replaced by a
 * default. Once the wait window has been requested, success and failure both leave through
 * endSequence, which closes it.
 */
#include "core/document/save_commands.h"

#include <cstdint>
#include <string>
#include <utility>

#include "core/app/file_types.h"
#include "core/app/settings.h"
#include "core/document/instrument_fields.h"
#include "core/document/val.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/editor.h"

namespace Window1 {

namespace {

SaveHooks& hooksInstance() {
  static SaveHooks h;
  return h;
}

// A field's number as a file's integer field takes it: truncated toward
// zero to 32 bits; a value that 32 bits cannot hold gives 0.
int32_t fieldInt32(std::string_view control) {
  // The text 12.9 gives 12, while 3000000000 lies above INT32_MAX and gives 0 instead of wrapping
  // to a negative number.
  const int64_t v = tevral::TruncToInt64(tevral::Val(tevral::editor().text(control)));
  return v < INT32_MIN || v > INT32_MAX ? 0 : int32_t(v);
}

// The instrument fields as the chunk stores them, each tested against its
// range once more at save (the root key is not: the field check did that).
std::array<uint8_t, 7> instBytes() {
  tevral::Editor& e = tevral::editor();
  static constexpr std::string_view kOrder[] = {"instFineTuneTEXT",    "instGainTEXT",
                                                "instLowNoteTEXT",     "instHighNoteTEXT",
                                                "instLowVelocityTEXT", "instHighVelocityTEXT"};
  for (std::string_view id : kOrder) {
    for (const wavedit::InstField& f : wavedit::kInstFields) {
      if (f.control != id) continue;
      const double v = tevral::Val(e.text(id));
      // The default goes into the control itself, so the second reading below, which fills the
      // bytes, picks up the corrected text.
      if (v > f.highest || v < f.lowest) e.setText(id, f.defaultText);
    }
  }
  std::array<uint8_t, 7> b{};
  b[0] = uint8_t(uint32_t(fieldInt32("edtRootKey")));
  // The sequence of kOrder fixes the byte layout: fine tune lands in b[1], high velocity in b[6].
  // Negative numbers keep their two's complement pattern, so -5 is stored as 251.
  for (size_t i = 0; i < 6; ++i) b[i + 1] = uint8_t(uint32_t(fieldInt32(kOrder[i])));
  return b;
}

void defaultAlleseinrechnen() {
  wavedit::fadein_linearfade();
  wavedit::crossfade();
  tevral::editor().StatusZeile("");
}

void refreshListIfAuto() {
  const SaveHooks& h = hooksInstance();
  if (h.autoRefresh && h.autoRefresh() && h.RefreshList) h.RefreshList();
}

// Common exit of a save once the wait window is up. A timed note appears only when the trimmed
// text is not empty, and the wait window closes before the file list is refreshed.
void endSequence(const std::string& fillupText) {
  tevral::Editor& e = tevral::editor();
  e.StatusZeile("");
  const std::string shown = tevral::Trim(fillupText);
  if (!shown.empty()) e.TimedStatusZeile(shown + " loop region");
  if (hooksInstance().wndwCloseWaitDialog) hooksInstance().wndwCloseWaitDialog();
  refreshListIfAuto();
}

// The result is false in every case, so a failing step in SaveFile can report and leave in one
// return statement. The empty text given to endSequence keeps the loop region note from appearing
// after a failure.
bool refuse(const std::string& text, const std::string& detail) {
  tevral::Editor& e = tevral::editor();
  e.DoEvents(2);
  tevral::Question q;
  q.kind = tevral::Question::Kind::Message;
  q.text = text;
  q.detail = detail;
  e.ask(q);
  endSequence("");
  return false;
}

// A reason from the file layer ends where its system message ends, often
// without a full stop; the sentence after it must not run on from there.
std::string withFullStop(std::string reason) {
  while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\n')) reason.pop_back();
  // A reason that was empty or blank stays empty, and SaveFile relies on that when it appends its
  // own sentence.
  if (!reason.empty() && reason.back() != '.' && reason.back() != '!' && reason.back() != '?') reason += '.';
  return reason;
}

const char* messageFor(wavedit::SaveError k) {
  switch (k) {
    case wavedit::SaveError::NotFound: return "Error: Can't find your filename!";
    case wavedit::SaveError::Locked: return "Sorry, your file is write protected!";
    case wavedit::SaveError::TooLarge: return "Sorry, your audio is too long to be saved as a WAV file!";
    case wavedit::SaveError::NoAudio: return "Sorry, there is no audio to save!";
    case wavedit::SaveError::BadLoop: return "Sorry, the loop, cut or fade-in positions do not fit your audio!";
    case wavedit::SaveError::PreviewMissing:
      return "Sorry, the crossfade or fade-in could not be computed for your loop!";
    default: return "Error: Can't write to file!";
  }
}

}  // namespace

SaveHooks& saveHooks() { return hooksInstance(); }
void ResetSaveHooksForTests() { hooksInstance() = SaveHooks{}; }

bool HasDocument() { return wavedit::blockSize(wavedit::S().dataalsmemoryblock) > 0; }

wavedit::SaveInput CollectSaveInput() {
  const sampleLoop& l = tevral::W1().smplloop;
  const tevral::AppSettings& app = tevral::App();
  tevral::Editor& e = tevral::editor();
  wavedit::SaveInput in;
  in.cut = l.cutposition();
  in.fadeEnd = l.cutfadeposition();
  in.loopStart = l.loopstart();
  in.loopEnd = l.loopend();
  in.xfadeLength = l.fadelength();
  in.frames = l.datasamples();
  in.fadeInCurve = l.fadeintype;
  in.xfadeCurve = wavedit::S().xalooptype;
  in.loopOn = e.value("btnLoopOnOff");
  in.truncateAtEnd = e.value("chkTruncateAtEnd");
  in.smplFirst = app.boolSchreibeSMPLBeforeDATA;
  in.writeInst = e.value("writeInstInfos") || app.bolAlwaysWriteINSTInfo;
  in.reduceChunks = app.bolReduceChunks;
  in.addBefore = app.intAddSamplesBeforeLoopStart;
  in.addAfter = app.intAddSamplesAfterLoopEnd;
  in.unityNote = fieldInt32("edtRootKey");
  // The fields are read, and reset when out of range, only if the instrument data will be written;
  // otherwise in.inst keeps its initial value.
  if (in.writeInst) in.inst = instBytes();
  in.watermark = e.value("autoapplywatermark");
  in.watermarkText = e.text("txtWatermarkText");
  return in;
}

bool SaveFile(std::string path) {
  tevral::Editor& e = tevral::editor();
  SaveHooks& h = hooksInstance();
  // The question comes before playback stops and the wait window opens, so declining leaves
  // nothing to undo.
  if (tevral::W1().ClippingIstPassirt) {
    tevral::Question q;
    q.kind = tevral::Question::Kind::YesNoCancel;
    q.text = kClippingQuestion;
    q.detail = kClippingExplanation;
    q.icon = tevral::Question::Icon::Caution;
    q.yesCaption = kClippingSave;
    q.noCaption = kClippingDontSave;
    q.defaultAnswer = tevral::Answer::No;
    // Only the explicit "save anyway" answer may overwrite a file with clipped audio.
    if (e.ask(q) != tevral::Answer::Yes) return false;
  }
  // This exit needs no endSequence, because the wait window has not been opened yet.
  if (!HasDocument()) {
    e.DoEvents(2);
    return false;
  }
  tevral::ifnoetigstopplay();
  if (h.wndwShowWaitDialog) h.wndwShowWaitDialog(false);
  e.StatusZeile("Saving file to disk...");
  wavedit::S().tempsaveblock = wavedit::ByteBlock::create(0);

  std::string why;
  // Testing the target before the crossfade and fade-in are computed reports a write-protected
  // file without that work.
  const wavedit::SaveError target = wavedit::CheckSaveTarget(path, &why);
  if (target != wavedit::SaveError::None) return refuse(messageFor(target), why);

  // The field check may rewrite control texts and the next step renews the computed blocks, so
  // both must run before CollectSaveInput and WriteWaveFile use the results.
  if (h.CheckEditFieldParameters) h.CheckEditFieldParameters();
  else wavedit::CheckEditFieldParameters();
  if (h.alleseinrechnen) h.alleseinrechnen();
  else defaultAlleseinrechnen();

  const wavedit::SaveInput in = CollectSaveInput();
  wavedit::SavePlan plan;
  wavedit::SaveError kind = wavedit::SaveError::None;
  if (!wavedit::WriteWaveFile(path, in, &plan, &kind, &why)) {
    why = withFullStop(std::move(why));
    // A why of "Disk full" is shown as "Disk full. Your file on disk was not changed."; an empty
    // one leaves that sentence alone, without a leading space.
    why += why.empty() ? "Your file on disk was not changed." : " Your file on disk was not changed.";
    return refuse(messageFor(kind), why);
  }
  endSequence(plan.fillupText);
  return true;
}

bool SpeicheFile() {
  if (!HasDocument()) {
    tevral::editor().DoEvents(1);
    return false;
  }
  if (!SaveFile(wavedit::S().LongFilename)) return false;
  // Reached only after a successful write, so a save declined at the clipping question also leaves
  // the document marked as modified.
  tevral::W1().wasveraendert = false;
  return true;
}

bool ExportFile() {
  if (!HasDocument()) {
    tevral::editor().DoEvents(2);
    return false;
  }
  bool written = false;
  const SaveHooks& h = hooksInstance();
  if (h.chooseSaveFile) {
    const std::string filter = tevral::FileTypes::Wavefile();
    if (auto path = h.chooseSaveFile(filter, wavedit::S().ShortFilename)) written = SaveFile(*path);
  }
  // Runs after a cancelled dialog too; after a completed save it follows the refresh that
  // endSequence has already requested.
  refreshListIfAuto();
  return written;
}

bool ueberpruefeobsave() {
  if (!HasDocument()) {
    tevral::editor().DoEvents(2);
    return true;
  }
  if (!tevral::W1().wasveraendert) return true;
  tevral::Question q;
  q.kind = tevral::Question::Kind::YesNo;
  q.text = kSaveBeforeClose;
  q.title = kSaveBeforeCloseTitle;
  q.icon = tevral::Question::Icon::Question;
  if (tevral::editor().ask(q) != tevral::Answer::Yes) return true;
  // False also covers a save declined at the clipping question, so a caller must then keep the
  // document.
  return SpeicheFile();
}

}  // namespace Window1

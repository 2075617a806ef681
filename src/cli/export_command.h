#pragma once

#include <string>
#include <vector>

// kaln3d --export FILE.k3d OUT.EXT [options]: the construction written in the format its
// output's extension names, one row per format. Each row's command takes the same words (the
// ones after --export) and returns the process exit code, as the other file commands do.

namespace kaln {

int runExportCommand(const std::vector<std::string>& args);

// --export FILE.k3d OUT.{stl,obj,glb} [--thickness MM] [--mm-per-unit N]: a printed model.
int runModelExport(const std::vector<std::string>& args);

// --export FILE.k3d OUT.{gif,png} (--sweep NAME | --turn) --frames N [--back] [--size WxH]
// [--frame-time MS]: an animation, a GIF or a numbered PNG sequence.
int runAnimationExport(const std::vector<std::string>& args);

// --export FILE.k3d OUT.{png,jpg,jpeg,bmp} [picture options]: a picture of the saved view
// (cli/picture_options.h).
int runPictureExport(const std::vector<std::string>& args);

// --export FILE.k3d OUT.{svg,pdf} [picture options but --samples]: a drawing of the saved
// view, its lines and faces as paths and its texts as text.
int runDrawingExport(const std::vector<std::string>& args);

} // namespace kaln

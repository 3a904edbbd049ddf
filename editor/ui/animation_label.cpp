/*
 * Plays a GIF from the program folder inside a fixed 32 by 32 label. The constructor sets movie_
 * only for a readable file; without it, start and stop do nothing and playOnce reports done at
 * once.
 */
#include "editor/ui/animation_label.h"

#include <QFileInfo>
#include <QMovie>

#include <memory>

namespace editor {

AnimationLabel::AnimationLabel(const QString& programFolder, const QString& baseName, QWidget* parent)
    : QLabel(parent) {
    setFixedSize(32, 32);
    const QString path = programFolder + "/" + baseName + ".gif";
    if (!QFileInfo(path).isFile()) return;
    auto* movie = new QMovie(path, QByteArray(), this);
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    movie_ = movie;
    movie_->setScaledSize(size());
    setMovie(movie_);
}

void AnimationLabel::start() {
    if (movie_) movie_->start();
}

void AnimationLabel::stop() {
    if (movie_) movie_->stop();
}

void AnimationLabel::playOnce(int first, int last, std::function<void()> done) {
    if (!movie_ || movie_->frameCount() <= first) {
        done();
        return;
    }
    movie_->stop();
    movie_->jumpToFrame(first);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(movie_, &QMovie::frameChanged, this, [this, last, connection, done](int frame) {
        // The movie's own final frame also ends the run, since a larger `last` would never come:
        // with last 9 and 6 frames, frame 5 calls done.
        if (frame < last && frame != movie_->frameCount() - 1) return;
        disconnect(*connection);
        movie_->setPaused(true);
        done();
    });
    movie_->start();
}

}  // namespace editor

#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/DirectionalAnimation.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "tessara/drawable/ParticleGenerator.h"
#include "tessara/drawable/TextureRef.h"

namespace quorvel::tessara::drawable {

// The engine's own drawable kinds. Called once, when the reader table is first used; a new kind
// adds its line here (explicit calls, so no reader depends on static initialisation order).
void installBuiltinDrawableReaders() {
    DrawableInputStream::registerReader(Drawable::TYPE_TEXTURE_REF,
                                        [](util::DataInputStream& in) { return TextureRef::read(in); });
    DrawableInputStream::registerReader(Drawable::TYPE_DEFAULT_ANIMATION,
                                        [](util::DataInputStream& in) { return DefaultAnimation::read(in); });
    DrawableInputStream::registerReader(Drawable::TYPE_DIRECTIONAL_ANIMATION,
                                        [](util::DataInputStream& in) { return DirectionalAnimation::read(in); });
    DrawableInputStream::registerReader(Drawable::TYPE_PARTICLE_GENERATOR,
                                        [](util::DataInputStream& in) { return ParticleGenerator::read(in); });
}

}  // namespace quorvel::tessara::drawable

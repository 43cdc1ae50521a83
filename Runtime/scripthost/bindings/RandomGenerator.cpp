/*
 * Builds the generator in a function-local static, so later calls return the same object without
 * reseeding.
 */
#include "Runtime/scripthost/bindings/RandomGenerator.h"

#include <ctime>

RandomGenerator& EngineRandomGenerator()
{
    static RandomGenerator generator(static_cast<uint32_t>(std::time(nullptr)));
    return generator;
}

/*
 * Holds one factory pointer for the whole program; registering again replaces it, and registering
 * null makes creation answer null.
 */
#include "model/rv_rtf_reader_properties.h"

namespace quillamy {

namespace {
TRVRTFReaderPropertiesFactory Factory_ = nullptr;
}

void SetRTFReaderPropertiesFactory(TRVRTFReaderPropertiesFactory Factory) { Factory_ = Factory; }

std::unique_ptr<TRVRTFReaderProperties> CreateRTFReaderProperties() { return Factory_ ? Factory_() : nullptr; }

}  // namespace quillamy

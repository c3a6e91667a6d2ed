#pragma once
// The blocks of the parameter image that depend on the device type: the parameter block
// (bit 5, at CComp::GetParameterBlockAddress) and the extra block (bit 26, at
// CComp::GetExtraBlockAddress). BuildParameterImage / DecodeParameterImage call these after
// they checked the block's bit; the frame itself writes and reads the bytes 49 and 72 of the
// parameter block (aux27 flag, aux24) before BuildParameterBlock / DecodeParameterBlock run.

class CComp;

// loadblocks::kParameters pending: write the type's parameter block into comp.parameterImage.
void BuildParameterBlock(CComp& comp);
// loadblocks::kExtraParameters pending: write the type's extra block.
void BuildExtraBlock(CComp& comp);
// Mode loadblocks::kParameters: the parameter block read back into the type's settings.
void DecodeParameterBlock(CComp& comp);
// Mode loadblocks::kExtraParameters: the extra block read back.
void DecodeExtraBlock(CComp& comp);

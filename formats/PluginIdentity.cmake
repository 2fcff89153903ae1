# The plug-in's identity in the VST3 and LV2 formats, chosen once and kept
# here only. Hosts store these values in their projects and plug-in caches:
# changing any of them later orphans every saved project and automation lane.
#
# - VST3 class id: JUCE derives it from the two codes below; the processor
#   component is ABCDEF01-9182FAEB-<manufacturer code>-<plug-in code>.
# - LV2 URI: under the maker's web address (the CLAP id is the same address
#   reversed, "com.quorvia.subkarn", fixed in shell/ClapDescriptor.cpp).
# - Manufacturer and plug-in codes: four characters each; JUCE wants at least
#   one upper-case letter in each.
set(SUBKARN_COMPANY_NAME      "Quorvia")
set(SUBKARN_COMPANY_WEBSITE   "https://www.quorvia.com/")
set(SUBKARN_MANUFACTURER_CODE "Qrva")
set(SUBKARN_PLUGIN_CODE       "Sbkn")
set(SUBKARN_LV2_URI           "https://www.quorvia.com/plugins/subkarn")
set(SUBKARN_VST3_CLASS_ID     "ABCDEF019182FAEB5172766153626B6E")
